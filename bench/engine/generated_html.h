#pragma once
// A generated HTML document for the printing benchmarks.
#include <cstdio>
#include <map>
#include <string>

// HTML in Windows-1252 with CR LF line breaks: tags, quoted values,
// comments, tab-indented rows, umlauts, a few lines wider than the page.
inline const std::string& GeneratedHtml(std::size_t size)
{
    static std::map<std::size_t, std::string> cache;
    std::string& text = cache[size];
    if (!text.empty())
        return text;
    text.reserve(size + 512);
    text = "<html>\r\n<body>\r\n";
    for (unsigned n = 0; text.size() < size; ++n) {
        char k[16];
        std::snprintf(k, sizeof k, "%u", n);
        switch (n % 6) {
        case 0: text += std::string("<h2 id=\"a") + k + "\">Abschnitt " + k + "</h2>\r\n"; break;
        case 1: text += std::string("<p>Gr\xF6\xDF" "e und <b>Gewicht</b> der Teile, Nummer ") + k + ".</p>\r\n"; break;
        case 2: text += std::string("<!-- Kommentar ") + k + " -->\r\n"; break;
        case 3: text += std::string("\t<tr><td>Zelle ") + k + "</td>\t<td align=\"right\">1</td></tr>\r\n"; break;
        case 4:
            text += std::string("<p>Ein l\xE4ngerer Absatz ohne Umbruch, der \xFC" "ber die Breite der Seite hinaus geht und ")
                    + "darum auf der n\xE4" "chsten gedruckten Zeile weiter l\xE4uft, Nummer " + k + ".</p>\r\n";
            break;
        default: text += "\r\n"; break;
        }
    }
    text += "</body>\r\n</html>\r\n";
    return text;
}
