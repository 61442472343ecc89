/*
 * Registers the UI's enums, component types and subsystem, so that the registry can map their
 * names to C++ values and types.
 */
#include "engine/ui/UIModule.h"

#include "engine/core/Registry.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/MenuNavigation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace Engine {

void RegisterUIModule(Registry& r) {
    r.AddEnum<CanvasRenderMode>({{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
    r.AddEnum<CanvasScaleMode>({{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    // The numbers must follow the declaration order in Image.h, where the enumerators have no
    // explicit values. Inserting one in the middle there shifts those after it, and the names here
    // would then stand for the wrong values.
    r.AddEnum<ImageType>({{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
    r.AddEnum<FillMethod>({{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    // Each number is row * 3 + column, with rows from upper to lower and columns from left to
    // right: MiddleRight is 1 * 3 + 2 = 5.
    r.AddEnum<TextAnchor>({{"UpperLeft", 0},
                           {"UpperCenter", 1},
                           {"UpperRight", 2},
                           {"MiddleLeft", 3},
                           {"MiddleCenter", 4},
                           {"MiddleRight", 5},
                           {"LowerLeft", 6},
                           {"LowerCenter", 7},
                           {"LowerRight", 8}});
    r.AddType<Button>("Button");
    r.AddType<Canvas>("Canvas");
    r.AddType<CanvasGroup>("CanvasGroup");
    r.AddType<RectMask2D>("RectMask2D");
    r.AddType<EventSystem>("EventSystem");
    r.AddType<GraphicRaycaster>("GraphicRaycaster");
    r.AddType<Graphic>("Graphic");
    r.AddType<Image>("Image");
    r.AddType<MenuNavigation>("MenuNavigation");
    r.AddType<RectTransform>("RectTransform");
    r.AddType<Slider>("Slider");
    r.AddType<Text>("Text");
    // The same 41 is given to SANDBOX_SUBSYSTEM in UISystem.cpp.
    r.AddSubsystem<UISystem>(41);
}

}  // namespace Engine
