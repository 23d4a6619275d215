/*
 * Sends a chat conversation to the server and reduces the answer to a text or a failure.
 * sendMessage() builds the request with body(), posts it and hands a successful result to
 * readReply(); a failed request keeps its own status.
 */
#include "app/core/services/chatbot_api_service.h"

#include "services/api/base_api_service.h"

kit::Json ChatbotApiService::body(const QList<ChatMessage> &messages)
{
    // Created as an array so that an empty conversation is sent as an empty list.
    kit::Json list = kit::Json::array();
    for (const ChatMessage &message : messages) {
        kit::Json item = kit::Json::object();
        item["role"] = message.role.toStdString();
        item["content"] = message.content.toStdString();
        list.push_back(std::move(item));
    }
    kit::Json json = kit::Json::object();
    json["messages"] = std::move(list);
    return json;
}

Result<QString> ChatbotApiService::readReply(const kit::Json &reply)
{
    // The type is tested before the value is read, so a "success" of 1 or the text "true" counts
    // as not succeeded.
    const bool succeeded = reply.contains("success") && reply["success"].is_boolean() && reply["success"].get<bool>();
    if (!succeeded || !reply.contains("reply") || reply["reply"].is_null())
        return fail(StatusRequest::failure);
    return kit::jsonToText(reply["reply"]);
}

QCoro::Task<Result<QString>> ChatbotApiService::sendMessage(QList<ChatMessage> messages)
{
    kit::Json request = body(messages);
    const JsonResult result = co_await BaseApiService::postData(kEndpoint, std::move(request));
    if (result.isFailure())
        co_return fail(result.failure());
    co_return readReply(result.value());
}
