#pragma once
// Keeps the text element on its object showing the translation of a key, with inserted
// values, and refreshes it whenever the language changes.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ReflectMacros.h"

class LocalizedTextExt : public Engine::Behaviour {
    SANDBOX_REFLECT(LocalizedTextExt);

public:
    std::string localizationKey;

    void SetInserts(std::vector<std::string> inserts) { _inserts = std::move(inserts); }
    void Localize();

    void OnStart() override;
    void OnDestroy() override;

private:
    std::vector<std::string> _inserts;
    bool _subscribed = false;
};
