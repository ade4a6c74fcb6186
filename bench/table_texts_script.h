// The floor that the tool's page reading is measured against: one script
// that returns the texts the tool reads (each table's, then its rows' cells')
// joined into one string.
#pragma once

inline constexpr char kTableTextsScript[] = R"((() => {
  const texts = [];
  for (const table of document.getElementsByTagName('TABLE')) {
    texts.push(table.innerText);
    for (const row of table.rows) for (const cell of row.cells) texts.push(cell.innerText);
  }
  return texts.join('\n');
})())";
