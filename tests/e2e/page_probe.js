// Read by the end-to-end test of kestro-menu html, which puts it into a copy
// of a page: what the browser built of the page, as lines that the test
// compares. The page itself has no script.
//   L <line>     each entry of the tree in its order, as list --tree writes
//                its line: a tab per level, then the six columns
//   M <href>     an internal link whose target the page lacks
//   T <tags>     every element's name, sorted
//   F <id> <kind>  each finding beside a menu, by the id of its entry
//   W <line>     an entry that the browser lays out on more than one line
(() => {
    const out = [];
    const text = (e, selector) => {
        const x = e.querySelector(selector);
        return x === null ? '' : x.textContent;
    };
    const tree = document.getElementById('tree');
    for (const e of tree === null ? [] : tree.querySelectorAll('.e')) {
        let depth = -1;
        for (let n = e; n !== null && n !== tree; n = n.parentElement) {
            if (n.matches('li.m')) {
                ++depth;
            }
        }
        const columns = ['.no', '.name', '.jump', '.level .v', '.fn .v', '.bd .v'];
        const line = '\t'.repeat(depth) + columns.map((c) => text(e, c)).join('\t');
        out.push('L ' + line);
        const height = e.getBoundingClientRect().height;
        if (Math.round(height / parseFloat(getComputedStyle(e).lineHeight)) > 1) {
            out.push('W ' + line);
        }
    }
    for (const a of document.querySelectorAll('a[href^="#"]')) {
        if (document.getElementById(a.getAttribute('href').slice(1)) === null) {
            out.push('M ' + a.getAttribute('href'));
        }
    }
    const tags = new Set();
    for (const e of document.querySelectorAll('*')) {
        tags.add(e.localName);
    }
    out.push('T ' + [...tags].sort().join(' '));
    for (const f of document.querySelectorAll('ul.findings:not(.all) > li')) {
        out.push('F ' + f.closest('li.m').id + ' ' + text(f, '.kind'));
    }
    // Percent-encoded, so that the dump of the DOM shows it as it is.
    const result = document.createElement('pre');
    result.id = 'kestro-result';
    result.textContent = encodeURIComponent(out.join('\n') + '\n');
    document.body.appendChild(result);
})();
