#pragma once
// A root dialog host for tests that answers every confirmation as told, once its opener is
// waiting, as a person would; it counts the questions and keeps the last one.
#include <QString>
#include <memory>

class DialogHost;

namespace test {

class ConfirmationAnswerer
{
public:
    ConfirmationAnswerer();
    ~ConfirmationAnswerer();

    // How the next confirmations are answered.
    bool answer = true;
    int asked = 0;
    QString lastMessage;

private:
    std::unique_ptr<DialogHost> m_host;
};

} // namespace test
