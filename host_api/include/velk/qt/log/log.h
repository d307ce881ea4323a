#pragma once
// A log of text lines, each stamped with the time it was posted, for log views to show.
// Keeps the newest lines only, so a chatty device cannot exhaust memory.
//
// Threads: the GUI thread only.

#include <QObject>
#include <QString>
#include <QStringList>

namespace velk::qt::log {

class Log : public QObject {
    Q_OBJECT

  public:
    static constexpr int MaximumLines = 5000;

    explicit Log(QObject* parent = nullptr) : QObject(parent) {}

    // Appends a line. `level` says how important it is; 255 is plain information.
    void postLog(const QString& text, int level);
    // The lines kept, oldest first, as shown.
    const QStringList& lines() const { return lines_; }

  signals:
    void linePosted(const QString& line);

  private:
    QStringList lines_;
};

}  // namespace velk::qt::log
