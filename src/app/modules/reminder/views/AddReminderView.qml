import Qalvorin

// The add form: a new reminder without a link, due no earlier than now.
ReminderForm {
    objectName: "AddReminderView"
    pageTitle: "إضافة تذكير"
    saveText: "حفظ التذكير"
    saveIcon: "save"
}
