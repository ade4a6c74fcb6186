// Reads the tables of the page for the browser control, in document order,
// nested ones included: each table's innerText, and for each of its own rows
// the innerText of each of its own cells. Put into the tool's own script
// world when the document is created, so the page's scripts can neither see
// it nor change what the DOM's members do here; the control calls
// quorvaneTableReader.read() at each read, and quorvaneTableReader.grown()
// while the page loads.
//
// The form, read back by ReadTableSnapshot (table_snapshot.h): counts are
// decimal digits and ";", texts their length in UTF-16 code units, ":" and
// the text, where every lone surrogate has become U+FFFD:
//   snapshot := count(tables) table*
//   table    := text(innerText) count(rows) row*
//   row      := count(cells) text(cell innerText)*
globalThis.quorvaneTableReader = (() => {
  const html = 'http://www.w3.org/1999/xhtml';  // HTML and XHTML tables alike
  const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

  const read = () => {
    const out = [];
    const text = (s) => out.push(s.length, ':', s);
    const tables = document.getElementsByTagNameNS(html, 'table');
    out.push(tables.length, ';');
    for (const table of tables) {
      text(table.innerText);
      const rows = table.rows;
      out.push(rows.length, ';');
      for (const row of rows) {
        const cells = row.cells;
        out.push(cells.length, ';');
        for (const cell of cells) text(cell.innerText);
      }
    }
    // Each lone surrogate becomes one U+FFFD, so every length stays right.
    return out.join('').replace(loneSurrogate, '\uFFFD');
  };

  // Whether the document grew since the last call: the parser adds each node
  // after the last one, and to the end of the last text node, so the last
  // node and its length tell it in a walk down the last children alone.
  let last = null;
  let lastLength = -1;
  const grown = () => {
    let node = document;
    while (node.lastChild) node = node.lastChild;
    const length = node.length ?? 0;
    const changed = node !== last || length !== lastLength;
    last = node;
    lastLength = length;
    return changed;
  };

  return { read, grown };
})();
