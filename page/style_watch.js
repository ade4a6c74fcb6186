// Runs in the page's own world when the document is created, before any of
// the page's scripts: tells the tool's script world about changes that no
// MutationObserver there can see. A style sheet changed through the CSSOM
// fires "quorvane-style" at the document; a shadow root attached, or changed
// inside, fires "quorvane-shadow" at its host, which crosses shadow
// boundaries up to the document. Everything it calls is taken before the
// page can replace it.
(() => {
  const { apply, getOwnPropertyDescriptor: describe, defineProperty } = Reflect;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const NewEvent = Event;
  const Observer = MutationObserver;
  const observe = Observer.prototype.observe;
  const parentRule = describe(CSSStyleDeclaration.prototype, 'parentRule').get;
  const doc = document;

  const tell = (target, type) => apply(dispatch, target, [new NewEvent(type, { bubbles: true, composed: true })]);
  const styleChanged = () => tell(doc, 'quorvane-style');

  // Wraps a method or a setter so that `after(this)` runs once it has run.
  const follow = (proto, name, after) => {
    const d = proto && describe(proto, name);
    if (!d) return;
    if (typeof d.value === 'function') {
      const method = d.value;
      d.value = {
        [name](...args) {
          try {
            return apply(method, this, args);
          } finally {
            after(this);
          }
        },
      }[name];
    } else if (d.set) {
      const set = d.set;
      d.set = {
        set(value) {
          try {
            apply(set, this, [value]);
          } finally {
            after(this);
          }
        },
      }.set;
    } else {
      return;
    }
    defineProperty(proto, name, d);
  };

  const sheets = [
    [CSSStyleSheet.prototype, ['insertRule', 'deleteRule', 'addRule', 'removeRule', 'replace', 'replaceSync', 'disabled']],
    [globalThis.CSSGroupingRule?.prototype, ['insertRule', 'deleteRule']],
    [CSSStyleRule.prototype, ['selectorText']],
    [MediaList.prototype, ['appendMedium', 'deleteMedium', 'mediaText']],
    [Document.prototype, ['adoptedStyleSheets']],
    [ShadowRoot.prototype, ['adoptedStyleSheets']],
  ];
  for (const [proto, names] of sheets) for (const name of names) follow(proto, name, styleChanged);

  // A declaration of a rule; an element's own style shows as an attribute.
  for (const name of ['setProperty', 'removeProperty', 'cssText'])
    follow(CSSStyleDeclaration.prototype, name, (declaration) => {
      if (apply(parentRule, declaration, [])) styleChanged();
    });

  // A shadow root decides which of its host's children are shown, and how.
  const options = { subtree: true, childList: true, characterData: true, attributes: true };
  const attachShadow = Element.prototype.attachShadow;
  defineProperty(Element.prototype, 'attachShadow', {
    ...describe(Element.prototype, 'attachShadow'),
    value: {
      attachShadow(...args) {
        const root = apply(attachShadow, this, args);
        const host = this;
        apply(observe, new Observer(() => tell(host, 'quorvane-shadow')), [root, options]);
        tell(host, 'quorvane-shadow');
        return root;
      },
    }.attachShadow,
  });
})();
