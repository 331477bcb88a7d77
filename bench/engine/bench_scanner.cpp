// What one repaint costs the colour engine: the document window's three HTML
// rules scanning a 60-line visible range from the middle of a small and of a
// large document. The cost must follow the range, not the document.
#include "ColorRules.h"
#include "KeyList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// HTML as people write it: nested blocks, attributes with quoted values,
// comments, entities, CR LF line breaks.
std::string MakeHtml(std::size_t size)
{
    std::string html = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<title>Zentaril</title>\r\n</head>\r\n<body>\r\n";
    for (unsigned n = 0; html.size() < size; ++n) {
        // Fixed-width numbers keep the visible range the same size in both documents.
        char k[16];
        std::snprintf(k, sizeof k, "%07u", n);
        html += std::string("<!-- Abschnitt ") + k + " -->\r\n";
        html += std::string("<div class=\"abschnitt\" id=\"a") + k + "\">\r\n";
        html += std::string("  <h2>&Uuml;berschrift ") + k + "</h2>\r\n";
        html += std::string("  <p>Gr&ouml;&szlig;e und <b>Gewicht</b> der Teile, siehe <a href=\"seite") + k
                + ".html\" title=\"Seite " + k + "\">Seite " + k + "</a>.</p>\r\n";
        html += std::string("  <img src=\"bilder/b") + k + ".png\" alt=\"Bild " + k + "\" width=\"120\" height=\"80\">\r\n";
        html += std::string("  <table border=\"1\"><tr><td>Zelle</td><td align=\"right\">") + k + "</td></tr></table>\r\n";
        html += "  <p>Ein l&auml;ngerer Absatz ohne Auszeichnung, der nur Text enth&auml;lt und die Zeile f&uuml;llt.</p>\r\n";
        html += "</div>\r\n";
    }
    html += "</body>\r\n</html>\r\n";
    return html;
}

// The document window's rules as its form defines them, all switched on.
void SetUpHtmlRules(TDrawRules& rules)
{
    TColorRule* tags = rules.Add();
    tags->KeyBegEndLst = {"<;>"};
    tags->DefKeyColor = clBlue;
    TColorRule* quotes = rules.Add();
    quotes->KeyBegEndLst = {"\";\""};
    quotes->ZOrder = 2;
    TColorRule* comments = rules.Add();
    comments->KeyBegEndLst = {"<!--;-->"};
    comments->ZOrder = 1;
    comments->DefKeyColor = clBlack;
}

struct TDocument {
    std::string Text;
    std::int32_t FromPos = 0; // first character of the visible range
    std::int32_t EndPos = 0;  // after its 60th line
};

TDocument MakeDocument(std::size_t size)
{
    TDocument doc;
    doc.Text = MakeHtml(size);
    std::size_t pos = doc.Text.find("\r\n", doc.Text.size() / 2) + 2;
    doc.FromPos = static_cast<std::int32_t>(pos);
    for (int line = 0; line < 60; ++line)
        pos = doc.Text.find("\r\n", pos) + 2;
    doc.EndPos = static_cast<std::int32_t>(pos - 2);
    return doc;
}

const TDocument& Document(int which)
{
    static const TDocument small = MakeDocument(50 * 1024);
    static const TDocument large = MakeDocument(50 * 1024 * 1024);
    return which == 0 ? small : large;
}

void BM_ScanVisibleRange(benchmark::State& state)
{
    const TDocument& doc = Document(static_cast<int>(state.range(0)));
    TKeyOwner memo;
    TDrawRules rules(&memo);
    SetUpHtmlRules(rules);
    TKeyDescrList keyList(100);
    std::vector<char> window;
    std::int32_t keys = 0;

    for (auto _ : state) {
        rules.PrepareRules();
        // The range with the character before it, and its NUL.
        const std::int32_t base = doc.FromPos > 0 ? doc.FromPos - 1 : 0;
        window.assign(doc.Text.data() + base, doc.Text.data() + doc.EndPos);
        window.push_back('\0');

        keyList.MarkAllFree();
        memo.MinKeyPos = memo.MaxKeyPos = -1;
        std::int32_t index = 0;
        for (int r = 0; r < rules.Count(); ++r)
            if (rules.Items(r)->Enabled)
                index = rules.Items(r)->ScanKeys(index, window.data(), base, doc.FromPos, doc.EndPos, keyList);
        keys = index;
        benchmark::DoNotOptimize(keyList[0]);
    }
    state.counters["document_bytes"] = static_cast<double>(doc.Text.size());
    state.counters["range_bytes"] = static_cast<double>(doc.EndPos - doc.FromPos);
    state.counters["keys"] = keys;
}

} // namespace

// 0: 50 KB document, 1: 50 MB document.
BENCHMARK(BM_ScanVisibleRange)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
