#pragma once
// The "Status" page: the device's log.
//
// Threads: the GUI thread only. Owned by the dialog's tab widget.

#include <QWidget>

namespace velk::qt::log {
class View;
}

class Status : public QWidget {
  public:
    explicit Status(QWidget* parent = nullptr);

    velk::qt::log::View& logView() { return *logView_; }

  private:
    velk::qt::log::View* logView_;
};
