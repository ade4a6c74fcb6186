// The processes of a process tree, found through /proc: for tests and
// benchmarks that look at the engine's processes below a program.
#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QMultiHash>

namespace quorvane::testing {

// Every running process's children, by parent.
inline QMultiHash<qint64, qint64> ChildrenByParent() {
  QMultiHash<qint64, qint64> children;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool isProcess = false;  // not self, thread-self and the like, which would count as process 0
    const qint64 pid = entry.toLongLong(&isProcess);
    if (!isProcess) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');  // after "pid (name) "
    if (fields.size() > 1) children.insert(fields[1].toLongLong(), pid);
  }
  return children;
}

// `root` and every process below it.
inline QList<qint64> ProcessTree(qint64 root) {
  const QMultiHash<qint64, qint64> children = ChildrenByParent();
  QList<qint64> tree{root};
  for (qsizetype i = 0; i < tree.size(); ++i) tree += children.values(tree[i]);
  return tree;
}

// The memory that `root` and every process below it hold, in kilobytes.
inline qint64 TreeResidentKb(qint64 root) {
  qint64 total = 0;
  for (qint64 pid : ProcessTree(root)) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmRSS:")) total += line.mid(6).trimmed().split(' ').value(0).toLongLong();
  }
  return total;
}

// The engine's renderers for the program `root`: the processes that its
// zygotes, the program's children, have forked.
inline QList<qint64> Renderers(qint64 root) {
  const QMultiHash<qint64, qint64> children = ChildrenByParent();
  QList<qint64> found;
  for (qint64 zygote : children.values(root)) found += children.values(zygote);
  return found;
}

}  // namespace quorvane::testing
