/*
 * A read-only, unwrapped text view that mirrors one Log: setLog replays the lines kept so far and
 * then follows linePosted. Its block limit equals the log's line limit, so the view trims the same
 * oldest lines as the log does.
 */
#include "velk/qt/log/view.h"

#include <QScrollBar>

namespace velk::qt::log {

View::View(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setMaximumBlockCount(Log::MaximumLines);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void View::setLog(Log* log) {
    // Dropping the old connection first keeps lines from a previously shown log out of the view.
    disconnect(connection_);
    clear();
    if (!log) return;
    for (const QString& line : log->lines()) appendLine(line);
    connection_ = connect(log, &Log::linePosted, this, &View::appendLine);
}

void View::appendLine(const QString& line) {
    // Follows the newest line unless the user scrolled back to read.
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    appendPlainText(line);
    if (atEnd) bar->setValue(bar->maximum());
}

}  // namespace velk::qt::log
