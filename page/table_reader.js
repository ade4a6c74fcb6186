// Reads the tables of the page for the browser control, in document order,
// nested ones included: each table's innerText, and for each of its own rows
// the innerText of each of its own cells. Runs in the tool's own script
// world, so the page's scripts cannot change what the DOM's members do here.
//
// After its first read it watches the page, and tells the control
// (quorvaneNotifyChanged) when something changed that can change a table's
// innerText. A later read writes again only the tables that a change may
// have touched, and names the others by the key they were written with;
// everything is written again when the control holds another read than the
// last one (`have` is not the `token` of the last read), or when a style
// sheet or the viewport changed.
//
// The form, read back by TableSnapshot (table_snapshot.h); counts and keys
// are decimal digits and ";", texts their length in UTF-16 code units, ":"
// and the text, where every lone surrogate has become U+FFFD:
//   snapshot := count(tables) table*
//   table    := "=" key ";" | "+" key ";" text(innerText) count(rows) row*
//   row      := count(cells) text(cell innerText)*
globalThis.quorvaneTableReader ??= (() => {
  const html = 'http://www.w3.org/1999/xhtml';  // HTML and XHTML tables alike
  const isTable = (node) => node.localName === 'table' && node.namespaceURI === html;
  const isStyle = (node) => node.localName === 'style' || node.localName === 'link';
  const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

  const keys = new WeakMap();
  let lastKey = 0;
  let token = 0;
  let all = true;  // every table is to be written again
  const dirty = new Set();
  let observer = null;
  let notified = false;

  const notify = () => {
    if (notified) return;
    notified = true;
    globalThis.quorvaneNotifyChanged?.();
  };
  const everything = () => {
    all = true;
    notify();
  };

  // The tables that hold `node`, through the hosts of shadow roots.
  const markUp = (node) => {
    for (let n = node; n; n = n.parentNode ?? n.host) if (n.nodeType === 1 && isTable(n)) dirty.add(n);
  };
  // The tables inside `node`.
  const markDown = (node) => {
    if (node.nodeType === 9) all = true;
    else if (node.getElementsByTagNameNS) for (const table of node.getElementsByTagNameNS(html, 'table')) dirty.add(table);
  };
  const holdsStyle = (nodes) => {
    for (const n of nodes) if (n.nodeType === 1 && (isStyle(n) || n.querySelector('style, link'))) return true;
    return false;
  };

  const record = (mutations) => {
    for (const m of mutations) {
      if (all) return;
      const target = m.target;
      const element = target.nodeType === 1 ? target : target.parentNode;
      if (element && element.nodeType === 1 && isStyle(element)) {
        all = true;  // a style sheet's text or attributes
      } else if (m.type === 'characterData') {
        markUp(target);
      } else if (m.type === 'childList') {
        // Siblings can match other selectors now (:nth-child, +, ~).
        if (holdsStyle(m.addedNodes) || holdsStyle(m.removedNodes)) all = true;
        markUp(target);
        markDown(target);
      } else {
        // Selectors can match the element, what it holds and what follows it.
        const parent = target.parentNode;
        if (parent?.nodeType === 9) all = true;
        markUp(target);
        if (parent) markDown(parent);
      }
    }
  };

  const watch = () => {
    observer = new MutationObserver((mutations) => {
      record(mutations);
      notify();
    });
    observer.observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
    addEventListener('resize', everything);
    document.addEventListener('quorvane-style', everything, true);
    document.addEventListener('quorvane-shadow', (event) => {
      markUp(event.target);
      notify();
    }, true);
    // A style sheet that has loaded, or failed to.
    const loaded = (event) => {
      if (event.target.nodeType === 1 && isStyle(event.target)) everything();
    };
    document.addEventListener('load', loaded, true);
    document.addEventListener('error', loaded, true);
  };

  const read = (have, next) => {
    if (observer) record(observer.takeRecords());
    const whole = all || have !== token;
    token = next;
    notified = false;
    const out = [];
    const text = (s) => out.push(s.length, ':', s);
    const tables = document.getElementsByTagNameNS(html, 'table');
    out.push(tables.length, ';');
    for (const table of tables) {
      let key = keys.get(table);
      if (key === undefined) keys.set(table, (key = ++lastKey));
      else if (!whole && !dirty.has(table)) {
        out.push('=', key, ';');
        continue;
      }
      out.push('+', key, ';');
      text(table.innerText);
      const rows = table.rows;
      out.push(rows.length, ';');
      for (const row of rows) {
        const cells = row.cells;
        out.push(cells.length, ';');
        for (const cell of cells) text(cell.innerText);
      }
    }
    dirty.clear();
    all = false;
    if (!observer) watch();
    // Each lone surrogate becomes one U+FFFD, so every length stays right.
    return out.join('').replace(loneSurrogate, '\uFFFD');
  };

  return { read };
})();
