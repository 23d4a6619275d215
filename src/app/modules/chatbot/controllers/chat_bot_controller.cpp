/*
 * Runs a chat between the user and a remote assistant. append() puts each message into the
 * conversation that is sent to the service and, past the first one, into the model on screen.
 * send() adds the question, marks a reply as awaited, suspends on the request and then appends
 * either the reply or a text describing the failure. Whether sending is possible follows from the
 * draft and the awaiting flag together, so both setters watch for that result changing.
 */
#include "app/modules/chatbot/controllers/chat_bot_controller.h"

#include "app/core/localization/my_translation.h"
#include "kit/clock.h"
#include "kit/log.h"
#include "services/api/base_api_service.h"

#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcChatBot, "qalvorin.chatbot")

const QString kSystemKey = QStringLiteral(
    "You are an accounting assistant specialized in my accounting app. Respond briefly and in a clear educational style for "
    "beginners in accounting.");
const QString kWelcomeKey = QStringLiteral(
    "Welcome to my smart accounting assistant! 🤖\n\nI am here to help you with all your accounting inquiries. I can assist you "
    "with:\n\n• Explaining accounting concepts\n• Solving financial problems\n• Providing accounting tips\n• Answering your "
    "questions\n\nHow can I assist you today? 😊");

} // namespace

ChatMessageListModel::ChatMessageListModel(QObject *parent)
    : kit::RecordListModel<ChatMessage>(
          {
              {"content", [](const ChatMessage &m) { return QVariant(m.content); }},
              {"isUser", [](const ChatMessage &m) { return QVariant(m.role == QLatin1String("user")); }},
          },
          parent)
{
}

ChatBotController::ChatBotController(QObject *parent) : QObject(parent)
{
    // First in the conversation by necessity: append() keeps whatever comes first off the screen,
    // so a row in the model is always one behind its place in the conversation.
    append({QStringLiteral("system"), MyTranslation::tr(kSystemKey)});
}

QString ChatBotController::questionHintKey() { return QStringLiteral("Type your question here... 💭"); }

QString ChatBotController::aboutKey()
{
    return QStringLiteral(
        "My smart accounting assistant is designed to help you with:\n\n✅ Understanding accounting concepts\n✅ Solving financial "
        "problems\n✅ Providing accounting tips\n✅ Answering inquiries\n\n🤖 The assistant operates using advanced artificial "
        "intelligence technology.");
}

void ChatBotController::setDraft(const QString &text)
{
    if (m_draft == text)
        return;
    // Taken before the draft changes, to compare afterwards. Going from "" to " " leaves canSend
    // false and emits draftChanged alone; going on to " a" emits canSendChanged as well.
    const bool could = canSend();
    m_draft = text;
    Q_EMIT draftChanged();
    if (could != canSend())
        Q_EMIT canSendChanged();
}

void ChatBotController::setTyping(bool typing)
{
    if (m_isTyping == typing)
        return;
    const bool could = canSend();
    m_isTyping = typing;
    Q_EMIT isTypingChanged();
    if (could != canSend())
        Q_EMIT canSendChanged();
}

void ChatBotController::append(ChatMessage message)
{
    m_conversation.append(message);
    // The size already counts the new message, so 1 means it was the first. The conversation got
    // its own copy above; only then may the message be moved.
    if (m_conversation.size() > 1) // the system message is never shown
        m_model.append(std::move(message));
    m_listTime = kit::Clock::instance().now().toString(QStringLiteral("HH:mm"));
    Q_EMIT messagesChanged();
}

// Calls are not counted: a second one would add the greeting again, both on screen and in what is
// sent.
void ChatBotController::addWelcomeMessage() { append({QStringLiteral("assistant"), MyTranslation::tr(kWelcomeKey)}); }

QCoro::Task<void> ChatBotController::send()
{
    if (m_isTyping)
        co_return;
    const QString question = m_draft.trimmed();
    if (question.isEmpty())
        co_return;
    append({QStringLiteral("user"), question});
    // Raised before the first suspension, so a second send() during the request returns at once.
    // The question was appended earlier because the request below sends the whole conversation.
    setTyping(true);
    setDraft(QString());

    QPointer<ChatBotController> self(this);
    QString answer;
    try {
        const Result<QString> reply = co_await ChatbotApiService::sendMessage(m_conversation);
        // The page may have closed during the wait; no member may be touched until this check has
        // passed. The catch branch needs the same check.
        if (!self) {
            KIT_LOG(lcChatBot, QStringLiteral("Reply dropped: the page has closed"));
            co_return;
        }
        answer = reply.isSuccess() ? reply.value() : mapStatusToMessage(reply.failure());
    } catch (...) {
        if (!self)
            co_return;
        const QString error = kit::describeException(std::current_exception());
        KIT_LOG(lcChatBot, QStringLiteral("❌ Chat request failed"), error);
        answer = QStringLiteral("⚠️ عذراً، حدث خطأ في الاتصال. يرجى المحاولة مرة أخرى.\n\nتفاصيل الخطأ: ") + error;
    }
    append({QStringLiteral("assistant"), answer});
    setTyping(false);
}

QString ChatBotController::mapStatusToMessage(StatusRequest status)
{
    switch (status) {
    case StatusRequest::failure:
        return QStringLiteral("⚠️ عذراً، حدث خطأ أثناء تنفيذ الطلب. حاول مرة أخرى.");
    case StatusRequest::serverfailure: {
        // The status carries no text, so the server's wording is read from BaseApiService at the
        // moment of the call.
        const QString message = BaseApiService::lastServerErrorMessage();
        if (message.isEmpty())
            return QStringLiteral("⚠️ عذراً، حدث خطأ في السيرفر. حاول لاحقاً.");
        return QStringLiteral("⚠️ عذراً، حدث خطأ في السيرفر.\n\n") + message;
    }
    case StatusRequest::offlinefailure:
        return QStringLiteral("⚠️ لا يوجد اتصال بالإنترنت. تحقق من الشبكة وحاول مرة أخرى.");
    case StatusRequest::serverException:
        return QStringLiteral("⚠️ تعذر الاتصال بالسيرفر. حاول مرة أخرى.");
    case StatusRequest::unauthorized:
        return QStringLiteral("⚠️ انتهت الجلسة أو التوكن غير صالح. سجّل دخولك مرة أخرى.");
    case StatusRequest::forbidden:
        return QStringLiteral("⚠️ ليس لديك صلاحية لاستخدام هذه الخدمة.");
    case StatusRequest::validationError:
        return QStringLiteral("⚠️ البيانات المرسلة غير صحيحة.");
    // Also reached by values that are no failure, such as none and loading.
    default:
        return QStringLiteral("⚠️ حدث خطأ غير متوقع. حاول مرة أخرى.");
    }
}
