// Tells the browser control when the page's own scripts change the document,
// at most once every 100 ms, so that it can take its snapshot again. Runs in
// the tool's own script world, from the moment the document is created.
(() => {
  let control = null;
  new QWebChannel(qt.webChannelTransport, (channel) => { control = channel.objects.control; });

  let scheduled = false;
  const changed = () => {
    if (scheduled) return;
    scheduled = true;
    setTimeout(() => {
      scheduled = false;
      if (control) control.documentChanged();
    }, 100);
  };
  new MutationObserver(changed).observe(document, { childList: true, characterData: true, subtree: true });
})();
