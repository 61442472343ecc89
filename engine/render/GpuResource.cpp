/*
 * Destroying a resource hands its GPU copy to one global hook, if both copy and hook exist.
 */
#include "engine/render/GpuResource.h"

namespace Engine {

namespace {
GpuResource::ReleaseHook g_releaseHook = nullptr;
}

GpuResource::~GpuResource() {
    if (_gpuId != 0 && g_releaseHook) g_releaseHook(_kind, _gpuId, _gpuContext);
}

void GpuResource::SetReleaseHook(ReleaseHook hook) { g_releaseHook = hook; }

}  // namespace Engine
