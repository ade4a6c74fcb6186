// Put into every document of the page, frames too, in the tool's own script
// world, so the page's scripts can neither see it nor change what it does:
// refuses what the request filter cannot tell from a request alone.
(() => {
  // A document that is no HTML (SVG, XML) takes no policy from a <meta>:
  // its <object> and <embed>, in the XHTML namespace as in a
  // <foreignObject>, lose what they would load as they come, which is
  // before the engine loads it, at its next layout.
  const guardOtherDocument = () => {
    const kLoads = {object: 'data', embed: 'src'};
    const disarm = (node) => {
      if (node.nodeType !== Node.ELEMENT_NODE) return;
      for (const element of [node, ...node.querySelectorAll('object, embed')]) {
        const name = kLoads[element.localName];
        if (name && element.namespaceURI === 'http://www.w3.org/1999/xhtml' && element.hasAttribute(name))
          element.removeAttribute(name);
      }
    };
    disarm(document.documentElement);
    new MutationObserver((changes) => {
      for (const change of changes) {
        if (change.type === 'attributes') disarm(change.target);
        for (const node of change.addedNodes) disarm(node);
      }
    }).observe(document, {childList: true, subtree: true, attributes: true, attributeFilter: ['data', 'src']});
  };
  const guard = () => {
    // A frame whose answer turned out to be a picture, a sound, a video or a
    // font holds no text: the rest of it is not waited for.
    if (window !== window.top && /^(image|audio|video|font)\//i.test(document.contentType)) {
      window.stop();
      return;
    }
    // <object> and <embed> load nothing, of any type: the frame of one that
    // shows a document looks to the filter like any other. A page opened
    // from a file connects to nothing: the filter refuses what it requests,
    // but some engines open WebTransport's connections without a request
    // that the filter sees. The engine enforces the policy from then on,
    // whatever becomes of the element that gave it, in the document, in the
    // blank frames it makes and in its workers.
    const root = document.documentElement;
    if (root.namespaceURI !== 'http://www.w3.org/1999/xhtml') {
      guardOtherDocument();
      return;
    }
    const policy = document.createElement('meta');
    policy.httpEquiv = 'Content-Security-Policy';
    policy.content = location.protocol === 'file:' ? "object-src 'none'; connect-src 'none'" : "object-src 'none'";
    // A policy counts from the head, which the parser may not have made
    // yet: one of our own stands in for it, and both go at once, so the
    // document stays as the page makes it.
    const parsed = document.head;
    const head = parsed || root.insertBefore(document.createElement('head'), root.firstChild);
    head.appendChild(policy);
    policy.remove();
    if (!parsed) head.remove();
  };
  // A form sent where the engine goes for no page (a file, data:, chrome:,
  // about:) would stall a load that runs, or replace the page without the
  // control being asked. The engine sends no form whose element has left
  // the document while its data was gathered: the form steps out for that
  // moment and is back in its place before the page's scripts go on. A form
  // sent to the web is the control's to refuse or follow.
  let submitter = null;
  addEventListener('submit', (event) => { submitter = event.submitter; }, true);
  addEventListener('formdata', (event) => {
    const form = event.target;
    const by = submitter && submitter.form === form ? submitter : null;
    submitter = null;
    const action = new URL((by && by.formAction) || form.action, document.baseURI);
    if (/^https?:$/.test(action.protocol) || !form.isConnected) return;
    const parent = form.parentNode, next = form.nextSibling;
    form.remove();
    queueMicrotask(() => parent.insertBefore(form, next && next.parentNode === parent ? next : null));
  }, true);

  // The tool's own navigation refuses the page's moves of its main frame
  // that leave where it was loaded (from a file, every move; from the web,
  // every move off it), but by then the engine has stopped the load that
  // runs and cut the document short. Refused here first, a move never
  // starts, and the page loads and is read as if it had not tried.
  if (window === window.top && window.navigation) {
    const fromFile = location.protocol === 'file:';
    navigation.addEventListener('navigate', (event) => {
      if (event.destination.sameDocument || !event.cancelable) return;
      if (fromFile || !/^https?:$/.test(new URL(event.destination.url).protocol)) event.preventDefault();
    });
  }

  // The script runs as the document is made, before the parser has made its
  // root element, and the guard must be in place before the parser goes on.
  if (document.documentElement) {
    guard();
    return;
  }
  const watch = new MutationObserver(() => {
    if (!document.documentElement) return;
    watch.disconnect();
    guard();
  });
  watch.observe(document, {childList: true});
})();
