import Qalvorin

// The edit form: the reminder's values, its link kept as it is; any moment is accepted.
ReminderForm {
    objectName: "EditReminderView"
    pageTitle: "تعديل التذكير"
    saveText: "حفظ التعديلات"
}
