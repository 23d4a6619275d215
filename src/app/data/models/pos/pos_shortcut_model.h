#pragma once
// The keyboard shortcut of one cashier action.
#include "kit/json.h"

#include <QString>
#include <optional>

struct PosShortcutModel {
    // Names the cashier action.
    QString actionKey;
    QString label;
    std::optional<QString> labelAr;
    std::optional<QString> description;
    // The key combination.
    std::optional<QString> shortcut;
    // True only for the boolean true.
    bool isEnabled = false;
    std::optional<QString> defaultShortcut;

    static std::optional<PosShortcutModel> fromJson(const kit::Json &json, QString *error = nullptr);
    // One entry of the update body: action_key, shortcut (null when none), is_enabled.
    kit::Json toUpdateJson() const;
    // A copy with the given flag and, when given, the given key combination.
    PosShortcutModel copyWith(bool enabled, const std::optional<QString> &newShortcut = std::nullopt) const;
};
