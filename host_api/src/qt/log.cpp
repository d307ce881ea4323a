/*
 * Stamps each posted line with the wall-clock time to the millisecond and keeps at most
 * MaximumLines, dropping the oldest. The stamped line is then signalled to views, and the level is
 * ignored.
 */
#include "velk/qt/log/log.h"

#include <QTime>

namespace velk::qt::log {

void Log::postLog(const QString& text, int /*level*/) {
    const QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) +
                         QStringLiteral("  ") + text;
    if (lines_.size() == MaximumLines) lines_.removeFirst();
    lines_.append(line);
    emit linePosted(line);
}

}  // namespace velk::qt::log
