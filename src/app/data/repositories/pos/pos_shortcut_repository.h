#pragma once
// Keyboard shortcuts, passed through from their data source (reading errors arrive as
// exceptions).
#include "app/data/datasource/remote/pos/pos_shortcut_remote_datasource.h"

class PosShortcutRepository
{
public:
    explicit PosShortcutRepository(PosShortcutRemoteDataSource dataSource = {}) : m_dataSource(dataSource) {}

    QCoro::Task<Result<QList<PosShortcutModel>>> getShortcuts() const { return m_dataSource.getShortcuts(); }
    QCoro::Task<Result<QList<PosShortcutModel>>> updateShortcuts(QList<PosShortcutModel> shortcuts) const { return m_dataSource.updateShortcuts(std::move(shortcuts)); }

private:
    PosShortcutRemoteDataSource m_dataSource;
};
