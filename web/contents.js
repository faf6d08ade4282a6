// The page's table of contents: a bar of links to its sections, each link
// shown while its section is, the section being read marked with
// aria-current. The links are plain fragments, so that Back returns where
// the reader was and a section can be sent as a link.

// `nav`: the bar, its links to the sections' ids.
export function createContents(nav) {
  const links = [...nav.querySelectorAll('a[href^="#"]')];
  const sections = links.map((a) => document.getElementById(a.getAttribute('href').slice(1)));
  // A section's id may be on its heading, which is then what is hidden
  // or not along with the section around it.
  const shownPart = (target) => target.closest('section') ?? target;

  // Which section is being read is found at the next frame, when the page
  // is laid out anyway: asking now would lay it out twice.
  function sync() {
    links.forEach((a, k) => {
      a.parentElement.hidden = shownPart(sections[k]).hidden;
    });
    soon();
  }

  // The section being read: the one the address names while its top is in
  // the window (the page may end before it can reach the top); else the
  // last shown whose top has gone above a third of the window, or the first.
  function mark() {
    const line = innerHeight / 3;
    const addressed = sections.findIndex((target) => `#${target.id}` === location.hash);
    let current = -1;
    if (addressed >= 0 && !shownPart(sections[addressed]).hidden) {
      const { top } = sections[addressed].getBoundingClientRect();
      if (top >= -1 && top < innerHeight) current = addressed;
    }
    if (current < 0) {
      sections.forEach((target, k) => {
        if (shownPart(target).hidden) return;
        if (current < 0 || shownPart(target).getBoundingClientRect().top <= line) current = k;
      });
    }
    links.forEach((a, k) => {
      if (k === current) a.setAttribute('aria-current', 'location');
      else a.removeAttribute('aria-current');
    });
  }

  // Back returns where the reader was: the place left by a link is kept
  // with its entry in the history, and taken back to by the page itself
  // (browsers restore a place of their own, not always that one); an entry
  // without one shows its section.
  history.scrollRestoration = 'manual';
  nav.addEventListener('click', (event) => {
    if (event.target.closest('a')) history.replaceState({ ...history.state, scroll: scrollY }, '');
  });
  addEventListener('popstate', (event) => {
    if (Number.isFinite(event.state?.scroll)) scrollTo(0, event.state.scroll);
    else named()?.scrollIntoView();
  });

  // The page begins below the bar, however tall the text makes it.
  const fit = () => document.documentElement.style.setProperty('--bar', `${nav.offsetHeight}px`);
  new ResizeObserver(fit).observe(nav);
  fit();

  let pending = false;
  const soon = () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      mark();
    });
  };
  addEventListener('scroll', soon, { passive: true });
  addEventListener('resize', soon);
  addEventListener('hashchange', soon);
  new MutationObserver(sync).observe(document.querySelector('main'), { attributes: true, attributeFilter: ['hidden'], subtree: true });
  sync();
}

// The element of the page that the address names (a section, not a row),
// or null.
function named() {
  let id;
  try {
    id = decodeURIComponent(location.hash.slice(1));
  } catch {
    return null;
  }
  return id === '' ? null : document.getElementById(id);
}

// Whether the address names one of the page's sections (not a row).
export const openedAtSection = () => named() !== null;
