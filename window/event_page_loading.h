// Loading the event page at start, and readiness: the Run command stays
// disabled until the browser control reports a finished load, then the
// control is hidden for good.
#pragma once

#include <QAbstractButton>
#include <QString>

#include "browser/web_browser.h"

namespace quorvane {

// The window's load handler: asks the control for the page, then disables Run.
void Form_Load(WebBrowser& web_Event, QAbstractButton& cmd_Run, const QString& address);

// Every notification with equal values enables Run, then hides the control;
// any other changes nothing.
void web_Event_ProgressChange(WebBrowser& web_Event, QAbstractButton& cmd_Run, qint32 progress, qint32 progressMax);

}  // namespace quorvane
