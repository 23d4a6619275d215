#pragma once
#include <QString>

namespace kit {

// Where the stores keep their files: the application data directory unless pointed
// elsewhere (tests use a temporary directory; QALVORIN_DATA_DIR does the same for a run).
class StorePaths
{
public:
    static QString directory();
    static void setDirectory(const QString &dir);
    static QString file(const QString &name);
    // A folder of the data directory only its owner may enter (0700), made when missing: for
    // files other users of the machine must not read or replace. Empty when it cannot be made.
    static QString privateDirectory(const QString &name);
    // Makes `path` (and its parents) when missing and leaves it to its owner alone (0700).
    static bool makePrivateDirectory(const QString &path);
};

} // namespace kit
