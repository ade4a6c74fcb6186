// Put into every document of the page, frames too, in the page's own world
// when the document is created, before any script of the page runs.
//
// The profile refuses a site's storage, local and session storage with the
// rest, and the engine then throws at the very mention of localStorage: a
// page that keeps a setting there would stop with an error before it builds
// its tables. Each gets a storage of its own instead, in memory for as long
// as the document lives, that holds at most a million characters.
(() => {
  try {
    void window.localStorage;
    return;  // the engine's own is there
  } catch (error) {}
  const kMostCharacters = 1 << 20;
  const makeStorage = () => {
    const items = new Map();
    let size = 0;
    const storage = {
      get length() { return items.size; },
      key: (index) => (index >= 0 && index < items.size ? [...items.keys()][index] : null),
      getItem: (key) => (items.has(String(key)) ? items.get(String(key)) : null),
      setItem(key, value) {
        key = String(key);
        value = String(value);
        const grown = size - (items.has(key) ? key.length + items.get(key).length : 0) + key.length + value.length;
        if (grown > kMostCharacters) throw new DOMException('The storage is full.', 'QuotaExceededError');
        items.set(key, value);
        size = grown;
      },
      removeItem(key) {
        key = String(key);
        if (!items.has(key)) return;
        size -= key.length + items.get(key).length;
        items.delete(key);
      },
      clear() {
        items.clear();
        size = 0;
      },
    };
    return storage;
  };
  for (const name of ['localStorage', 'sessionStorage'])
    Object.defineProperty(window, name, {value: makeStorage(), configurable: true, enumerable: true});
})();
