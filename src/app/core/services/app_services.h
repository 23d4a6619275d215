#pragma once
// Long-lived services registered at start-up whose bodies come with their own features.
#include "app/core/services/excel_export_service.h"
#include "kit/container.h"

#include <QObject>


// Renders HTML to a raster image off screen; releases its web view when closed.
class HtmlToRasterService : public QObject, public kit::Lifecycle
{
    Q_OBJECT
public:
    void onClose() override {}
};
