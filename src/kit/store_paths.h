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
};

} // namespace kit
