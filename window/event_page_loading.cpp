#include "window/event_page_loading.h"

namespace quorvane {

void Form_Load(WebBrowser& web_Event, QAbstractButton& cmd_Run, const QString& address) {
  web_Event.Navigate(address);
  cmd_Run.setEnabled(false);
}

void web_Event_ProgressChange(WebBrowser& web_Event, QAbstractButton& cmd_Run, qint32 progress, qint32 progressMax) {
  if (progress != progressMax) return;
  cmd_Run.setEnabled(true);
  web_Event.setVisible(false);
}

}  // namespace quorvane
