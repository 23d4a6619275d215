#pragma once
// The modal loading dialog: a centred progress ring that a tap outside does not close, shown
// while an operation runs. Opened on the root dialog host when built, closed when closed or
// destroyed; nothing is shown when no overlay is there to hold it.
#include <QPointer>
#include <QString>

class DialogHost;

class LoadingDialog
{
public:
    // The dialog page the host opens.
    static QString kind();

    LoadingDialog();
    ~LoadingDialog() { close(); }
    LoadingDialog(const LoadingDialog &) = delete;
    LoadingDialog &operator=(const LoadingDialog &) = delete;

    void close();

private:
    QPointer<DialogHost> m_host;
    int m_id = 0;
};
