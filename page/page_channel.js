// Gives the tool's script world a way to tell the browser control that the
// page changed: quorvaneNotifyChanged(), through the web channel. Runs in that
// world when the document is created; a notice sent before the channel is
// up waits for it.
(() => {
  let control = null;
  let waiting = false;
  globalThis.quorvaneNotifyChanged = () => {
    if (control) control.documentChanged();
    else waiting = true;
  };
  new QWebChannel(qt.webChannelTransport, (channel) => {
    control = channel.objects.control;
    if (waiting) control.documentChanged();
  });
})();
