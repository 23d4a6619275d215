/*
 * Shows a Qt file dialog, starting in the pictures folder, for one existing file or for several.
 * Both coroutines wait inside exec(), which runs its own event loop, and a cancelled dialog gives
 * nullopt or an empty list.
 */
#include "app/core/services/file_picker.h"

#include <QFileDialog>
#include <QStandardPaths>

QCoro::Task<std::optional<QString>> FilePicker::pickFile(QString title, QStringList nameFilters)
{
    QFileDialog dialog(nullptr, title, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters);
    // Checking for an empty selection as well keeps constFirst() below from being called on an
    // empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog.selectedFiles().constFirst();
}

QCoro::Task<QStringList> FilePicker::pickFiles(QString title, QStringList nameFilters)
{
    QFileDialog dialog(nullptr, title, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(nameFilters);
    if (dialog.exec() != QDialog::Accepted)
        co_return QStringList{};
    co_return dialog.selectedFiles();
}
