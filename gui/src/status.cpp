/*
 * Lays the log view alone in a vertical layout on the page.
 */
#include "status.h"

#include <QVBoxLayout>

#include "velk/qt/log/view.h"

Status::Status(QWidget* parent) : QWidget(parent), logView_(new velk::qt::log::View(this)) {
    auto* page = new QVBoxLayout(this);
    page->addWidget(logView_);
}
