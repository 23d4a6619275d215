#pragma once
// The one service through which every receipt, ticket and report is printed. The print
// engine fills it; the point of sale looks it up by this name.
#include <QObject>

class KotPrintingService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};
