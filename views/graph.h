// The menus of a whole file as a Graphviz DOT graph (UTF-8, LF line ends),
// for `dot -Tsvg`: a node for each used record (its menu number and name,
// jump name, level, and for a message board "board N" with the number the
// listings show), an edge for each of its references in reference order, so that shared menus and loops are drawn
// once with all their edges. The top menu stands out; used records that the
// top menu does not reach are drawn apart in a cluster of their own, as are
// those past the 240 that the host reads; every reference to an empty slot,
// a slot past the end of the file or a value that names no slot leads to a
// small marked node for that target.
//
// Names are converted as name_to_text converts them, and every ID and label
// is a quoted DOT string with nothing in it that DOT or Graphviz would read
// as syntax, an escape or an entity: any file gives a graph that dot takes
// without an error or a warning. The text depends on the file alone, and
// on the language of its labels.
#pragma once

#include <string>
#include <string_view>

#include "menu/menu_file.h"
#include "menu/names.h"
#include "platform/catalog.h"

namespace kestro {

// The graph of `file`, its labels worded by `texts` (English unless told).
// With `page_links`, each used record of the 240 that the host reads links
// to its entry on the page of html ("#menu-N").
std::string menu_graph(Cp932& cp, const MenuFile& file, const Catalog& texts = Catalog(),
                       bool page_links = false);

// `text` as a quoted DOT string that Graphviz shows as the text itself:
// '"' and '\' escaped, '&' as the entity "&amp;" (Graphviz would read
// "&lt;" and the like in a label as entities), and any control byte as the
// four characters \xHH, as name_to_text writes it.
std::string dot_quote(std::string_view text);

}  // namespace kestro
