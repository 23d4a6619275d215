#pragma once
// The failure of a print job: its text is what the caller logs or shows.
#include <QString>
#include <stdexcept>

class PrintError : public std::runtime_error
{
public:
    explicit PrintError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
