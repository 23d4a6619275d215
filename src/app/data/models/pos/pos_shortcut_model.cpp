/*
 * Reads the shortcut of a cashier action and builds the smaller entry that is sent back for an
 * update; the labels, the description and the default combination are read but not sent.
 * copyWith() prepares a changed copy and leaves the original as it is.
 */
#include "app/data/models/pos/pos_shortcut_model.h"

#include "app/data/models/pos/pos_json.h"

std::optional<PosShortcutModel> PosShortcutModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosShortcutModel>(json, error, [&] {
        using namespace pos;
        PosShortcutModel s;
        s.actionKey = textOr(at(json, "action_key"), QString());
        s.label = textOr(at(json, "label"), QString());
        s.labelAr = text(at(json, "label_ar"));
        s.description = text(at(json, "description"));
        s.shortcut = text(at(json, "shortcut"));
        s.isEnabled = flagTrueOnly(at(json, "is_enabled"));
        s.defaultShortcut = text(at(json, "default_shortcut"));
        return s;
    });
}

kit::Json PosShortcutModel::toUpdateJson() const
{
    kit::Json j = kit::Json::object();
    j["action_key"] = pos::toJson(actionKey);
    j["shortcut"] = pos::toJson(shortcut);
    j["is_enabled"] = isEnabled;
    return j;
}

PosShortcutModel PosShortcutModel::copyWith(bool enabled, const std::optional<QString> &newShortcut) const
{
    PosShortcutModel copy = *this;
    copy.isEnabled = enabled;
    // None means "keep the present combination", so a copy made here cannot clear it; a field set
    // to none directly is written as null by toUpdateJson().
    if (newShortcut)
        copy.shortcut = newShortcut;
    return copy;
}
