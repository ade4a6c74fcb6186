// Writes down the tables of the page, in document order, nested ones
// included: each table's innerText, and for each of its own rows the
// innerText of each of its own cells. Runs in the tool's own script world, so
// the page's scripts cannot change what the DOM's members do here.
// The form is read back by ReadTableSnapshot (table_snapshot.h).
(() => {
  const out = [];
  const count = (n) => out.push(n, ';');
  const text = (s) => out.push(s.length, ':', s);
  const tables = document.getElementsByTagName('TABLE');
  count(tables.length);
  for (const table of tables) {
    text(table.innerText);
    const rows = table.rows;
    count(rows.length);
    for (const row of rows) {
      const cells = row.cells;
      count(cells.length);
      for (const cell of cells) text(cell.innerText);
    }
  }
  return out.join('');
})()
