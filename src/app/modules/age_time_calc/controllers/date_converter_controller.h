#pragma once
// The date converter page: one typed date "year/month/day" converted between the Gregorian
// and the Hijri calendar in the chosen direction. Its texts are fixed Arabic texts.
#include "kit/container.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

class DateConverterController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the calculator's controller makes one for the page")
    Q_PROPERTY(bool isGregorianToHijri READ isGregorianToHijri NOTIFY isGregorianToHijriChanged)
    // The typed date; the field writes it back on every edit.
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    // The converted date, empty when there is none.
    Q_PROPERTY(QString outputText READ outputText NOTIFY outputTextChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
public:
    DateConverterController();

    // Today's local date as the input, converted at once.
    void onInit() override;

    bool isGregorianToHijri() const { return m_isGregorianToHijri; }
    QString inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    QString outputText() const { return m_outputText; }
    QString errorText() const { return m_errorText; }

    Q_INVOKABLE void convert();
    // Sets the direction, exchanges input and output, converts; also when the direction is
    // already the given one.
    Q_INVOKABLE void setConversionDirection(bool gregorianToHijri);

Q_SIGNALS:
    void isGregorianToHijriChanged();
    void inputTextChanged();
    void outputTextChanged();
    void errorTextChanged();

private:
    void setOutputText(const QString &text);
    void setErrorText(const QString &text);

    bool m_isGregorianToHijri = true;
    QString m_inputText;
    QString m_outputText;
    QString m_errorText;
};
