#pragma once
// Shows a Log: its lines so far, then each new one as it is posted.
//
// Threads: the GUI thread only. The view does not own the log; a log destroyed first
// simply stops adding lines.

#include <QPlainTextEdit>

#include "velk/qt/log/log.h"

namespace velk::qt::log {

class View : public QPlainTextEdit {
  public:
    explicit View(QWidget* parent = nullptr);

    // Shows `log` in place of the log shown so far.
    void setLog(Log* log);

  private:
    void appendLine(const QString& line);

    QMetaObject::Connection connection_;
};

}  // namespace velk::qt::log
