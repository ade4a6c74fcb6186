/*
 * A repeating timer sums the resident pages of this process and its descendants from /proc, and
 * sends the page's renderer SIGKILL once the sum passes the limit. Each watcher keeps the limit it
 * was built with, so a later SetMemoryLimit does not reach it. The kill is noted before the signal
 * goes out, for TakeEnded to hand over once.
 */
#include "browser/memory_bound.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QWebEnginePage>
#include <utility>

namespace quorvane {
namespace {

long long memoryLimit = 0;

long long MachineMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGE_SIZE);
  return pages > 0 && pageSize > 0 ? static_cast<long long>(pages) * pageSize : 0;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

void SetMemoryLimit(long long bytes) { memoryLimit = bytes; }

long long MemoryLimit() {
  if (memoryLimit > 0) return memoryLimit;
  // Divides first, in whole bytes: 8,000,000,050 gives 80,000,000, then 4,800,000,000.
  return MachineMemory() / 100 * kDefaultMemoryPercent;
}

long long TreeResidentBytes(long long root) {
  static const long long pageSize = ::sysconf(_SC_PAGE_SIZE);
  long long pages = 0;
  QList<long long> tree{root};
  // The list grows while it is walked, so grandchildren are reached too; an index stays valid when
  // appending reallocates.
  for (qsizetype i = 0; i < tree.size(); ++i) {
    const QString process = QStringLiteral("/proc/%1").arg(tree[i]);
    const QList<QByteArray> statm = ReadAll(process + QStringLiteral("/statm")).split(' ');
    // Memory shared between processes counts in each of them.
    if (statm.size() > 1) pages += statm[1].toLongLong();  // size, resident, …
    // Each thread's children: the engine's processes are started from its
    // threads, not only from the main one.
    for (const QString& thread : QDir(process + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QByteArray& child : ReadAll(process + QStringLiteral("/task/%1/children").arg(thread)).split(' '))
        if (const long long pid = child.trimmed().toLongLong(); pid > 0) tree += pid;
  }
  return pages * pageSize;
}

MemoryBound::MemoryBound(QWebEnginePage* page, long long limit, QObject* parent)
    : QObject(parent), page_(page), limit_(limit) {
  connect(&timer_, &QTimer::timeout, this, &MemoryBound::Check);
  timer_.start(kIntervalMs);
}

void MemoryBound::Check() {
  const qint64 renderer = page_->renderProcessPid();
  // The /proc walk comes last, so it is skipped without a renderer or while the killed one is
  // still reported.
  if (renderer <= 0 || renderer == endedRenderer_ || TreeResidentBytes(::getpid()) <= limit_) return;
  // What the page holds is in its renderer: ending it frees that at once.
  ended_ = true;
  endedRenderer_ = renderer;
  ::kill(static_cast<pid_t>(renderer), SIGKILL);
}

}  // namespace quorvane
