#pragma once
// Long-lived services registered at start-up whose bodies come with their own features.
#include "kit/container.h"

#include <QObject>

// Excel workbook exports; holds no state.
class ExcelExportService : public QObject
{
    Q_OBJECT
};

// Renders HTML to a raster image off screen; releases its web view when closed.
class HtmlToRasterService : public QObject, public kit::Lifecycle
{
    Q_OBJECT
public:
    void onClose() override {}
};
