// The bound on the memory of the tool's process tree: the tool, the engine's
// processes below it and the renderer of its page. A page can ask for any
// amount (ArrayBuffers, an answer that never ends, a small gzip that
// unpacks to gigabytes), on a machine that may have no swap; above the
// bound its renderer is ended, which frees what it holds, and that is told
// as its own reason.
#pragma once

#include <QObject>
#include <QTimer>
#include <utility>

class QWebEnginePage;

namespace quorvane {

// The bound for each browser control made from now on, in bytes; 0 or less
// sets the default, kDefaultMemoryPercent per cent of the machine's
// memory.
void SetMemoryLimit(long long bytes);
long long MemoryLimit();
inline constexpr int kDefaultMemoryPercent = 60;

// What `root` and every process below it hold in memory now, in bytes.
long long TreeResidentBytes(long long root);

// Watches the memory of this process's tree while `page` has a renderer,
// and ends that renderer once the tree holds more than `limit` bytes.
class MemoryBound final : public QObject {
  Q_OBJECT

 public:
  MemoryBound(QWebEnginePage* page, long long limit, QObject* parent = nullptr);

  long long Limit() const { return limit_; }
  // Whether the renderer that ended last was ended by the bound; asked
  // once, as its end is told.
  bool TakeEnded() { return std::exchange(ended_, false); }

 private:
  void Check();

  QWebEnginePage* page_;
  long long limit_;
  bool ended_ = false;
  qint64 endedRenderer_ = 0;  // the renderer ended, which may still be told as running
  QTimer timer_;
  // Often enough that a page that allocates a gigabyte a second passes the
  // bound by a tenth of that at most; a look costs a few reads in /proc.
  static constexpr int kIntervalMs = 100;
};

}  // namespace quorvane
