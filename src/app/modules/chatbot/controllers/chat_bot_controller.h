#pragma once
// The assistant page's conversation: the system and welcome messages, the user's questions
// and the replies (or failure texts), all sent again with every question. Nothing is kept
// once the page closes.
#include "app/core/class/status_request.h"
#include "app/core/services/chatbot_api_service.h"
#include "kit/list_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class ChatMessageListModel : public kit::RecordListModel<ChatMessage>
{
public:
    explicit ChatMessageListModel(QObject *parent = nullptr);
};

class ChatBotController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the assistant page")
    // Every message but the system one, in order.
    Q_PROPERTY(kit::ListModelBase *messages READ messages CONSTANT)
    Q_PROPERTY(bool isTyping READ isTyping NOTIFY isTypingChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
    // "HH:mm" of the moment the list was last built; every bubble shows it.
    Q_PROPERTY(QString listTime READ listTime NOTIFY messagesChanged)
    // Translation keys of the texts that carry pictographs (the question field's hint and the
    // information dialog's body).
    Q_PROPERTY(QString questionHintKey READ questionHintKey CONSTANT)
    Q_PROPERTY(QString aboutKey READ aboutKey CONSTANT)
public:
    // Starts the conversation with the system message in the current language.
    explicit ChatBotController(QObject *parent = nullptr);

    kit::ListModelBase *messages() { return &m_model; }
    const QList<ChatMessage> &conversation() const { return m_conversation; }
    bool isTyping() const { return m_isTyping; }
    QString draft() const { return m_draft; }
    void setDraft(const QString &text);
    bool canSend() const { return !m_isTyping && !m_draft.trimmed().isEmpty(); }
    QString listTime() const { return m_listTime; }
    static QString questionHintKey();
    static QString aboutKey();

    // After the page's first frame: the assistant's welcome.
    Q_INVOKABLE void addWelcomeMessage();
    // Sends the draft; nothing while a reply is awaited or when the draft is blank.
    Q_INVOKABLE void sendMessage() { send(); }
    QCoro::Task<void> send();

    // The assistant's text for a failed request (Arabic in both languages).
    static QString mapStatusToMessage(StatusRequest status);

Q_SIGNALS:
    void isTypingChanged();
    void draftChanged();
    void canSendChanged();
    void messagesChanged();

private:
    void append(ChatMessage message);
    void setTyping(bool typing);

    QList<ChatMessage> m_conversation;
    ChatMessageListModel m_model;
    bool m_isTyping = false;
    QString m_draft;
    QString m_listTime;
};
