<?php
// Reads a vote line's arguments as the wiki does, on PHP's own regular
// expression engine: the line as the page holds it once saved (the wiki's
// rules for saved text), split by csv_explode, each argument trimmed and
// read by the vote plug-in's patterns. Prints one line for each argument,
// "kind<TAB>votes<TAB>name", with kind choice, option or address; or
// "unreadable" and the engine's error when the split fails, as it then
// gives the plug-in nothing.
//
//   php wiki_safe_reading.php FILE    FILE holds the text between "#vote2("
//                                     and the line's last ")"

$rules = array(
  'now\?' => '2026-12-19 (土) 05:10:06',
  'date\?' => '2026-12-19',
  'time\?' => '05:10:06',
  '&now;' => '2026-12-19 (土) 05:10:06',
  '&date;' => '2026-12-19',
  '&time;' => '05:10:06',
  '&page;' => '投票',
  '&fpage;' => 'ギルド/投票',
  '&t;' => "\t",
);
$line = file_get_contents($argv[1]);
foreach ($rules as $pattern => $replacement) $line = preg_replace('/' . $pattern . '/', $replacement, $line);

if (preg_match_all('/("[^"]*(?:""[^"]*)*"|[^,]*),/', $line . ',', $matches) === false) {
  printf("unreadable\t%d\n", preg_last_error());
  exit(0);
}
$options = array('notimestamp', 'nonumber', 'nolabel', 'notitle', 'barchart');
foreach ($matches[1] as $argument) {
  $length = strlen($argument);
  if ($length > 1 && $argument[0] == '"' && $argument[$length - 1] == '"')
    $argument = str_replace('""', '"', substr($argument, 1, -1));
  $argument = trim($argument);
  if (in_array($argument, $options, true)) {
    printf("option\t0\t%s\n", $argument);
  } elseif (preg_match('/^(.+(?==))=([+-]?[0-9]+)([bir]?)$/', $argument)) {
    printf("address\t0\t%s\n", $argument);
  } elseif (preg_match('/^(.+)\[([0-9]+)\]$/', $argument, $count)) {
    printf("choice\t%s\t%s\n", $count[2], $count[1]);
  } else {
    printf("choice\t0\t%s\n", $argument);
  }
}
