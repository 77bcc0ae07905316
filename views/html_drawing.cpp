// dot's SVG drawing as a part of a page: the drawing itself, and its boxes'
// links as HTML links, each laid over its box by the box's place in the
// view box, in hundredths of the drawing's width and height, so that they
// stay on their boxes at any size the page gives the drawing.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "views/html.h"

namespace kestro {

namespace {

// Removes every attribute `name` (with its value in double quotes, and the
// blank before it) that begins before `end`.
void remove_attributes(std::string& text, std::string_view name, std::size_t end) {
    const std::string key = std::string(name) + "=\"";
    for (std::size_t at = text.find(key); at != std::string::npos && at < end;
         at = text.find(key, at)) {
        const std::size_t close = text.find('"', at + key.size());
        const char before = at > 0 ? text[at - 1] : '\0';
        if (close == std::string::npos || (before != ' ' && before != '\n')) {
            at += key.size();
            continue;
        }
        text.erase(at - 1, close + 2 - at);
        end -= std::min(end, close + 2 - at);
    }
}

// The value of the attribute `name` in `text` from `from` on, before
// `end`; empty where there is none.
std::string_view attribute(std::string_view text, std::string_view name, std::size_t from,
                           std::size_t end) {
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = text.find(key, from);
    if (at == std::string_view::npos || at >= end) {
        return {};
    }
    const std::size_t start = at + key.size();
    const std::size_t close = text.find('"', start);
    return close == std::string_view::npos ? std::string_view{} : text.substr(start, close - start);
}

// The numbers in `text`, whatever stands between them (commas, blanks, the
// letters of a path's commands).
std::vector<double> numbers(std::string_view text) {
    std::vector<double> found;
    const std::string copy(text);
    const char* p = copy.c_str();
    while (*p != '\0') {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* end = nullptr;
            const double value = std::strtod(p, &end);
            if (end != p) {
                found.push_back(value);
                p = end;
                continue;
            }
        }
        ++p;
    }
    return found;
}

// A box's bounds in the drawing's units.
struct Bounds {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool known = false;
    void add(double x, double y) {
        if (!known) {
            left = right = x;
            top = bottom = y;
            known = true;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// The bounds of the first shape in `part`: a polygon's points, a path's
// coordinates or an ellipse.
Bounds shape_bounds(std::string_view part) {
    Bounds b;
    std::string_view points = attribute(part, "points", 0, part.size());
    if (points.empty()) {
        points = attribute(part, "d", 0, part.size());
    }
    if (!points.empty()) {
        const std::vector<double> n = numbers(points);
        for (std::size_t k = 0; k + 1 < n.size(); k += 2) {
            b.add(n[k], n[k + 1]);
        }
        return b;
    }
    const std::size_t ellipse = part.find("<ellipse");
    if (ellipse != std::string_view::npos) {
        const std::size_t end = part.find('>', ellipse);
        const auto get = [&](std::string_view name) {
            const std::vector<double> n = numbers(attribute(part, name, ellipse, end));
            return n.empty() ? 0.0 : n[0];
        };
        const double cx = get("cx"), cy = get("cy"), rx = get("rx"), ry = get("ry");
        b.add(cx - rx, cy - ry);
        b.add(cx + rx, cy + ry);
    }
    return b;
}

// "name:P%;" with P to three decimals, the same in every locale.
void put_percent(std::string& out, const char* name, double value) {
    const long long thousandths = std::llround(std::max(value, 0.0) * 1000);
    const std::string fraction = std::to_string(1000 + thousandths % 1000).substr(1);
    out += name;
    out += ':' + std::to_string(thousandths / 1000) + '.' + fraction + "%;";
}

}  // namespace

std::string inline_svg(std::string_view svg) {
    const std::size_t start = svg.find("<svg");
    const std::size_t end = svg.rfind("</svg>");
    if (start == std::string_view::npos || end == std::string_view::npos || end < start) {
        return "";
    }
    std::string out(svg.substr(start, end + 6 - start));
    // The size left to the view box and the page's style, no tooltip of
    // dot's label text, links by href as dot writes them in SVG 2.
    const std::size_t svg_end = out.find('>');
    remove_attributes(out, "width", svg_end);
    remove_attributes(out, "height", out.find('>'));
    remove_attributes(out, "xmlns:xlink", out.find('>'));
    remove_attributes(out, "xlink:title", out.size());
    for (std::size_t at = out.find("xlink:href=\""); at != std::string::npos;
         at = out.find("xlink:href=\"", at)) {
        out.erase(at, 6);
    }
    // Where the drawing's units put a point of the view box: the view box
    // and the translation of dot's outermost group.
    const std::vector<double> view = numbers(attribute(out, "viewBox", 0, out.find('>')));
    double dx = 0, dy = 0;
    const std::size_t translate = out.find("translate(");
    if (translate != std::string::npos) {
        const std::vector<double> t =
            numbers(std::string_view(out).substr(translate + 10, out.find(')', translate) -
                                                                     translate - 10));
        if (t.size() >= 2) {
            dx = t[0];
            dy = t[1];
        }
    }
    const bool placed = view.size() == 4 && view[2] > 0 && view[3] > 0;
    // Each <a href> of the drawing gives up its link to one laid over its
    // box, its contents staying where they are.
    std::string links;
    for (std::size_t at = out.find("<a href=\""); at != std::string::npos;
         at = out.find("<a href=\"", at)) {
        const std::size_t open_end = out.find('>', at);
        const std::size_t close = out.find("</a>", open_end);
        if (open_end == std::string::npos || close == std::string::npos) {
            break;
        }
        const std::string href(attribute(out, "href", at, open_end));
        const std::string part = out.substr(open_end + 1, close - open_end - 1);
        const Bounds b = shape_bounds(part);
        // The first line of the box's label, as dot wrote it: text already.
        std::string label;
        if (const std::size_t text = part.find("<text"); text != std::string::npos) {
            const std::size_t from = part.find('>', text) + 1;
            label = part.substr(from, part.find("</text>", from) - from);
        }
        out.erase(close, 4);
        out.erase(at, open_end + 1 - at);
        if (!placed || !b.known || href.empty()) {
            continue;
        }
        links += "<a href=\"" + href + "\" style=\"";
        put_percent(links, "left", (b.left + dx - view[0]) * 100 / view[2]);
        put_percent(links, "top", (b.top + dy - view[1]) * 100 / view[3]);
        put_percent(links, "width", (b.right - b.left) * 100 / view[2]);
        put_percent(links, "height", (b.bottom - b.top) * 100 / view[3]);
        links.pop_back();
        links += "\">" + label + "</a>\n";
    }
    return "<div class=\"drawing\">\n" + out + "\n" + links + "</div>\n";
}

}  // namespace kestro
