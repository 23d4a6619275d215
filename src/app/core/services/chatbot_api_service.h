#pragma once
// The client of the server's accounting assistant: the whole conversation goes with every
// question, and the reply text comes back.
#include "app/core/class/request_result.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

struct ChatMessage {
    QString role; // "system", "user" or "assistant"
    QString content;
};

class ChatbotApiService
{
public:
    static inline const QString kEndpoint = QStringLiteral("/api/v1/chatbot/send");

    // The reply text, or the failure: a reply counts only when its "success" is the boolean
    // true and it has a "reply" that is not null (a number shows as its text).
    static QCoro::Task<Result<QString>> sendMessage(QList<ChatMessage> messages);
    static Result<QString> readReply(const kit::Json &reply);
    static kit::Json body(const QList<ChatMessage> &messages);
};
