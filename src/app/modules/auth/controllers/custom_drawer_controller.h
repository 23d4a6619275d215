#pragma once
#include <QObject>

// Holds the signed-in user for the headers of the staff and customer drawers.
class CustomDrawerController : public QObject
{
    Q_OBJECT
};
