/*
 * Reads a restricted form of XML in one pass over the bytes, without building a tree, and gives up
 * on anything outside that form. Along the way it writes the canonical form (inclusive C14N) of
 * one chosen element to a sink and notes byte offsets of the root, the target and the signatures,
 * element ids, and the namespaces in scope at a requested end tag. Tags drive it: a start tag
 * pushes an element and its namespace bindings, and closing the element removes them again. What
 * was collected counts only if the whole document is accepted.
 */
#include "platform/crypto/XmlScan.h"

#include "platform/crypto/XmlScanText.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace quelvar::crypto {

namespace {

using namespace xmltext;

const QByteArrayView dsigNs = "http://www.w3.org/2000/09/xmldsig#";
// Below the parser's own nesting limit, names and text sizes, with room to spare.
constexpr qsizetype maxDepth = 200;
constexpr qsizetype maxName = 1000;
constexpr qsizetype maxDocument = 9'000'000;

// Bytes of text that need a look: markup, references, '>' (escaped, and "]]>"), controls, non-ASCII.
constexpr std::array<bool, 256> textSpecial = [] {
    // Bytes not marked here are copied in whole runs. A tab or line feed is plain text; a carriage
    // return is marked.
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = c == '<' || c == '&' || c == '>' || (c < 0x20 && c != '\t' && c != '\n') || c >= 0x80;
    return t;
}();

// The views here and in the structs below point into the scanned bytes, which have to outlive the
// scan.
struct Binding {
    QByteArrayView prefix;  // empty: the default namespace
    QByteArrayView href;
};

struct Attribute {
    QByteArrayView name;
    QByteArrayView raw;  // the value as written, between its quotes
    int kind;            // 0 an attribute, 1 the default namespace, 2 a prefixed namespace
    QByteArrayView prefix;
};

// One element not yet closed. bindings is the size of bindings_ before its own declarations, the
// length close() cuts the list back to.
struct Open {
    QByteArrayView name;
    qsizetype bindings;
    bool target;
    int signature;  // index in the result, or -1
};

// Reading methods move p_ past what they accept and return false for input outside the supported
// form, which ends the scan. Output goes through put(), and namespace state lives in bindings_,
// innermost last.
class Scanner {
public:
    Scanner(const QByteArray& xml, const ScanRequest& request, ScanResult& result)
        : base_(xml.constData()), p_(base_), end_(base_ + xml.size()), rq_(request), res_(result)
    {
    }

    void push_back(char c) { put(c); }  // for appendUtf8

    bool run()
    {
        if (end_ - base_ > maxDocument || !declaration())
            return false;
        skipSpace();
        // The root tag must follow at once: a comment, processing instruction or DOCTYPE before it
        // is refused, as the loop below refuses them inside it.
        if (end_ - p_ < 2 || *p_ != '<' || !nameStart(p_[1]))
            return false;
        while (p_ < end_) {
            if (*p_ != '<') {
                if (!text())
                    return false;
            } else if (end_ - p_ > 1 && p_[1] == '/') {
                if (!endTag())
                    return false;
            } else if (end_ - p_ > 1 && nameStart(p_[1])) {
                if (!startTag())
                    return false;
            } else {
                return false;
            }
            // The root has closed; an empty root such as <a/> has already been closed by startTag.
            if (stack_.empty())
                break;
        }
        if (!stack_.empty())
            return false;
        // Only white space may follow the root. The sink can have received bytes even when the
        // result is false, so its output must be thrown away then.
        skipSpace();
        flush();
        return p_ == end_;
    }

private:
    void skipSpace()
    {
        while (p_ < end_ && space(*p_))
            ++p_;
    }

    // Moves the cursor only on a full match, so a caller may try something else after false.
    bool literal(std::string_view text)
    {
        if (end_ - p_ < static_cast<qsizetype>(text.size()) || std::string_view(p_, text.size()) != text)
            return false;
        p_ += text.size();
        return true;
    }

    enum class Pseudo { Absent, Found, Malformed };

    // `S name S? = S? "value"` of the XML declaration; the value (letters, digits, '.', '-', '_') is
    // handed back.
    Pseudo pseudoAttribute(std::string_view name, QByteArrayView& value)
    {
        const char* back = p_;
        skipSpace();
        if (p_ == back || !literal(name)) {
            // Puts the white space back, so the next optional attribute can still find it in front
            // of its name.
            p_ = back;
            return Pseudo::Absent;
        }
        skipSpace();
        if (!literal("="))
            return Pseudo::Malformed;
        skipSpace();
        if (p_ >= end_ || (*p_ != '"' && *p_ != '\''))
            return Pseudo::Malformed;
        const char quote = *p_++;
        const char* from = p_;
        while (p_ < end_ && (nameChar(*p_)))
            ++p_;
        if (p_ >= end_ || *p_ != quote || p_ == from)
            return Pseudo::Malformed;
        value = QByteArrayView(from, p_ - from);
        ++p_;
        return Pseudo::Found;
    }

    // Only version 1.0 in UTF-8: any other declaration is the parser's to read.
    bool declaration()
    {
        // A missing declaration is fine. The parts are tried once each in the order XML fixes, so
        // one out of place stays unread and the final "?>" does not match.
        if (!literal("<?xml"))
            return true;
        if (p_ >= end_ || !space(*p_))
            return false;
        QByteArrayView value;
        if (pseudoAttribute("version", value) != Pseudo::Found || value != "1.0")
            return false;
        Pseudo read = pseudoAttribute("encoding", value);
        if (read == Pseudo::Malformed || (read == Pseudo::Found && value.compare("UTF-8", Qt::CaseInsensitive) != 0))
            return false;
        read = pseudoAttribute("standalone", value);
        if (read == Pseudo::Malformed || (read == Pseudo::Found && value != "yes" && value != "no"))
            return false;
        skipSpace();
        return literal("?>");
    }

    bool name(QByteArrayView& out)
    {
        const char* from = p_;
        if (p_ >= end_ || !nameStart(*p_))
            return false;
        while (p_ < end_ && nameChar(*p_))
            ++p_;
        out = QByteArrayView(from, p_ - from);
        // The name ends before a ':', which the callers look for themselves.
        return out.size() <= maxName;
    }

    void put(const char* data, qsizetype size)
    {
        // Flushing first keeps the order: a run of 40,000 bytes does not fit the 32,768 byte
        // buffer, so what is waiting goes out and the run then goes straight to the sink.
        if (used_ + size > static_cast<qsizetype>(sizeof(out_)))
            flush();
        if (size > static_cast<qsizetype>(sizeof(out_))) {
            if (rq_.sink)
                rq_.sink(data, size);
            return;
        }
        std::memcpy(out_ + used_, data, static_cast<size_t>(size));
        used_ += size;
    }
    void put(QByteArrayView text) { put(text.data(), text.size()); }
    void put(char c)
    {
        if (used_ == static_cast<qsizetype>(sizeof(out_)))
            flush();
        out_[used_++] = c;
    }

    void flush()
    {
        if (used_ > 0 && rq_.sink)
            rq_.sink(out_, used_);
        // Reset even without a sink, otherwise the buffer would fill up.
        used_ = 0;
    }

    // A decoded character written as C14N writes text or attribute values.
    void putEscaped(std::uint32_t c, bool attribute)
    {
        // The first three are escaped everywhere, the others depend on the place: a decoded '>' is
        // "&gt;" in text but stays '>' in an attribute, and a decoded tab is "&#x9;" in an
        // attribute but stays a tab in text.
        switch (c) {
        case '&': put("&amp;"); return;
        case '<': put("&lt;"); return;
        case '\r': put("&#xD;"); return;
        default: break;
        }
        if (!attribute && c == '>')
            put("&gt;");
        else if (attribute && c == '"')
            put("&quot;");
        else if (attribute && c == '\t')
            put("&#x9;");
        else if (attribute && c == '\n')
            put("&#xA;");
        else
            appendUtf8(*this, c);
    }

    bool text()
    {
        // run marks the start of bytes not yet written, from the start of the text. For
        // "a&amp;b>c" the pieces written are "a", "&amp;", "b", "&gt;" and "c".
        const char* run = p_;
        const char* from = p_;
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (!textSpecial[c]) {
                ++p_;
                continue;
            }
            if (c >= 0x80) {
                // Checks the sequence and steps over it; its bytes stay in the current run and are
                // copied unchanged.
                if (!readUtf8(p_, end_))
                    return false;
                continue;
            }
            if (c == '<')
                break;
            if (emitting_)
                put(run, p_ - run);
            if (c == '&') {
                std::uint32_t decoded = 0;
                if (!readReference(p_, end_, decoded))
                    return false;
                if (emitting_)
                    putEscaped(decoded, false);
            } else if (c == '>') {
                // XML forbids a literal "]]>" in text. The distance from the start keeps the look
                // back inside this text.
                if (p_ - from >= 2 && p_[-1] == ']' && p_[-2] == ']')
                    return false;
                if (emitting_)
                    put("&gt;");
                ++p_;
            } else {
                // A control character, carriage return included: a parser would normalise line
                // ends, so copying the bytes would give a different canonical form.
                return false;
            }
            run = p_;
        }
        if (emitting_)
            put(run, p_ - run);
        // Text has to be followed by a tag; reaching the end of the data here means an element was
        // left open.
        return p_ < end_;
    }

    // An attribute value as written, checked; the quote is at p.
    bool value(QByteArrayView& out)
    {
        const char quote = *p_++;
        const char* from = p_;
        while (p_ < end_ && *p_ != quote) {
            const auto c = static_cast<unsigned char>(*p_);
            // A literal '<' is not allowed in an attribute value, and a carriage return is refused
            // as in text.
            if (c == '<' || (c < 0x20 && c != '\t' && c != '\n'))
                return false;
            if (c == '&') {
                std::uint32_t decoded = 0;
                if (!readReference(p_, end_, decoded))
                    return false;
            } else if (c >= 0x80) {
                if (!readUtf8(p_, end_))
                    return false;
            } else {
                ++p_;
            }
        }
        if (p_ >= end_)
            return false;
        out = QByteArrayView(from, p_ - from);
        ++p_;
        return true;
    }

    // The value the parser keeps: references decoded, tabs and line feeds as spaces.
    QByteArray decoded(QByteArrayView raw) const
    {
        QByteArray out;
        for (const char* s = raw.data(); s < raw.data() + raw.size();) {
            if (*s == '&') {
                std::uint32_t c = 0;
                // The result is not checked because value() has already accepted every reference
                // in this range.
                readReference(s, raw.data() + raw.size(), c);
                appendUtf8(out, c);
            } else {
                // Only literal white space becomes a space; a tab written as "&#9;" is decoded
                // above and stays a tab.
                out += space(*s) ? ' ' : *s;
                ++s;
            }
        }
        return out;
    }

    void putValue(QByteArrayView raw)
    {
        // Normalises as decoded() does, but escapes for output: the value 'a"b' written in single
        // quotes comes out as a&quot;b, since canonical attributes use double quotes. A '>' stays
        // as it is.
        for (const char* s = raw.data(); s < raw.data() + raw.size();) {
            if (*s == '&') {
                std::uint32_t c = 0;
                readReference(s, raw.data() + raw.size(), c);
                putEscaped(c, true);
                continue;
            }
            if (*s == '"')
                put("&quot;");
            else
                put(space(*s) ? ' ' : *s);
            ++s;
        }
    }

    QByteArrayView lookup(QByteArrayView prefix) const
    {
        // Searched from the innermost binding outwards, so a redeclared prefix hides the outer
        // one. A prefix that is not bound gives a null view.
        for (auto b = bindings_.rbegin(); b != bindings_.rend(); ++b)
            if (b->prefix == prefix)
                return b->href;
        return {};
    }

    // The namespaces in scope, nearest binding of each prefix, the default first and then by prefix.
    std::vector<Binding> inScope() const
    {
        std::vector<Binding> found;
        for (auto b = bindings_.rbegin(); b != bindings_.rend(); ++b)
            if (std::none_of(found.begin(), found.end(), [&](const Binding& f) { return f.prefix == b->prefix; }))
                found.push_back(*b);
        sortByPrefix(found);
        return found;
    }

    static void sortByPrefix(std::vector<Binding>& list)
    {
        // Byte order, in which the empty prefix of the default namespace comes first, as C14N
        // requires.
        std::sort(list.begin(), list.end(), [](const Binding& a, const Binding& b) { return a.prefix < b.prefix; });
    }

    // Gives the text to put inside a start tag, with a leading space before each declaration, for
    // example: xmlns="a" xmlns:x="b".
    static QByteArray declarations(const std::vector<Binding>& list)
    {
        QByteArray out;
        for (const Binding& b : list) {
            out += b.prefix.isEmpty() ? QByteArray(" xmlns=\"") : " xmlns:" + b.prefix.toByteArray() + "=\"";
            out += b.href.toByteArray() + '"';
        }
        return out;
    }

    // Reads up to the end of the start tag and leaves the attributes in attrs_, where they last
    // until the next tag. empty tells whether the tag ended in "/>".
    bool attributes(bool& empty)
    {
        attrs_.clear();
        for (;;) {
            const char* before = p_;
            skipSpace();
            if (p_ >= end_)
                return false;
            if (*p_ == '>') {
                ++p_;
                empty = false;
                return true;
            }
            if (*p_ == '/') {
                empty = true;
                return literal("/>");
            }
            // No white space since the previous attribute or the element name, which XML requires.
            if (p_ == before)
                return false;
            Attribute a{{}, {}, 0, {}};
            if (!name(a.name))
                return false;
            if (p_ < end_ && *p_ == ':') {
                // The only prefixed attributes accepted are namespace declarations. This also
                // rules out xml: attributes, which inclusive C14N would otherwise copy from
                // ancestors onto the target.
                if (a.name != "xmlns")
                    return false;
                ++p_;
                if (!name(a.prefix) || a.prefix == "xml" || a.prefix == "xmlns")
                    return false;
                // Widened to the whole written name, such as "xmlns:ds", so the duplicate check
                // below tells it apart from other prefixes and from plain "xmlns".
                a.name = QByteArrayView(a.name.data(), a.prefix.data() + a.prefix.size() - a.name.data());
                a.kind = 2;
            } else if (a.name == "xmlns") {
                a.kind = 1;
            }
            skipSpace();
            if (!literal("="))
                return false;
            skipSpace();
            if (p_ >= end_ || (*p_ != '"' && *p_ != '\'') || !value(a.raw))
                return false;
            if (a.kind != 0 && (!plainAbsoluteUri(a.raw) || a.raw == "http://www.w3.org/XML/1998/namespace"
                                || a.raw == "http://www.w3.org/2000/xmlns/"))
                return false;
            for (const Attribute& other : attrs_)
                if (other.name == a.name)
                    return false;
            attrs_.push_back(a);
        }
    }

    // Handles a start tag in a fixed order: namespaces to be written are compared with the outer
    // scope, a signature is recorded, then the tag's own bindings are added, and only after that
    // is the target decided and the element written and pushed.
    bool startTag()
    {
        const qsizetype at = p_ - base_;
        ++p_;
        QByteArrayView element;
        bool empty = false;
        if (!name(element) || (p_ < end_ && *p_ == ':') || !attributes(empty))
            return false;
        // Leaves an element out of the canonical form, as the enveloped-signature transform does.
        // skipEnd has to be the offset just after its end tag. Nothing is pushed, so the ids and
        // signatures inside it are not recorded either.
        if (emitting_ && at == rq_.skipAt && rq_.skipEnd > at) {
            p_ = base_ + rq_.skipEnd;
            return true;
        }
        // With 200 elements open, one more is refused.
        if (static_cast<qsizetype>(stack_.size()) >= maxDepth)
            return false;
        if (stack_.empty())
            res_.rootAt = at;

        QByteArrayView id;
        bool hasId = false;
        QByteArrayView ownDefault;
        rendered_.clear();
        for (const Attribute& a : attrs_) {
            if (a.kind == 0 && a.name == rq_.idAttribute) {
                id = a.raw;
                hasId = true;
            } else if (a.kind != 0) {
                const QByteArrayView prefix = a.kind == 1 ? QByteArrayView() : a.prefix;
                if (a.kind == 1)
                    ownDefault = a.raw;
                // The tag's own bindings are not yet in bindings_, so this compares with the
                // enclosing scope. A declaration that repeats what is already in force is left
                // out, as C14N demands.
                if (lookup(prefix) != a.raw)
                    rendered_.push_back({prefix, a.raw});
            }
        }
        // Element names have no prefix here, so the default namespace decides: the tag's own if
        // declared, else the inherited one.
        const bool signature = element == "Signature" && (ownDefault.isNull() ? lookup({}) : ownDefault) == dsigNs;
        int recorded = -1;
        if (signature && !insideSignature_) {
            // Taken before the tag's own bindings are added, so the text holds the scope around
            // the signature. The end stays -1 until close() fills it in; a signature nested in
            // another is not recorded.
            res_.signatures.push_back({at, -1, declarations(inScope())});
            recorded = static_cast<int>(res_.signatures.size()) - 1;
            insideSignature_ = true;
        }
        const qsizetype before = static_cast<qsizetype>(bindings_.size());
        for (const Attribute& a : attrs_)
            if (a.kind != 0)
                bindings_.push_back({a.kind == 1 ? QByteArrayView() : a.prefix, a.raw});

        const QByteArray idValue = hasId && (rq_.collectIds || !rq_.id.isEmpty()) ? decoded(id) : QByteArray();
        // With duplicate ids the first element keeps the entry, the same choice registerIds makes
        // for a parsed tree.
        if (hasId && rq_.collectIds && !res_.ids.contains(idValue))
            res_.ids.insert(idValue, at);
        bool target = false;
        if (!emitting_ && !res_.targetFound && isTarget(at, hasId, idValue)) {
            target = true;
            emitting_ = true;
            res_.targetFound = true;
            res_.targetBegin = at;
            // The top element of the output has no written ancestor, so it carries every namespace
            // in scope. In <a xmlns="u"><b Id="1"/></a> the target b is written as <b xmlns="u"
            // Id="1"></b>.
            rendered_ = inScope();
        }
        if (emitting_)
            putStart(element);
        stack_.push_back({element, before, target, recorded});
        // An empty tag closes at once, which writes an end tag: canonical form has no "/>".
        return empty ? close() : true;
    }

    bool isTarget(qsizetype at, bool hasId, const QByteArray& idValue) const
    {
        // The first criterion that is set decides alone: offset, then id, then root, then the
        // first element having an id.
        if (rq_.targetAt >= 0)
            return at == rq_.targetAt;
        if (!rq_.id.isEmpty())
            return hasId && idValue == rq_.id;
        // Called before the element is pushed, so an empty stack means the root.
        if (rq_.root)
            return stack_.empty();
        return rq_.firstWithId && hasId;
    }

    void putStart(QByteArrayView element)
    {
        put('<');
        put(element);
        // C14N puts namespaces first, sorted by prefix, and then the attributes. These have no
        // prefix, so sorting by name alone is enough.
        sortByPrefix(rendered_);
        for (const Binding& b : rendered_) {
            put(b.prefix.isEmpty() ? QByteArrayView(" xmlns=\"") : QByteArrayView(" xmlns:"));
            if (!b.prefix.isEmpty()) {
                put(b.prefix);
                put("=\"");
            }
            put(b.href);
            put('"');
        }
        sorted_.clear();
        for (const Attribute& a : attrs_)
            if (a.kind == 0)
                sorted_.push_back(&a);
        std::sort(sorted_.begin(), sorted_.end(), [](const Attribute* a, const Attribute* b) { return a->name < b->name; });
        for (const Attribute* a : sorted_) {
            put(' ');
            put(a->name);
            put("=\"");
            putValue(a->raw);
            put('"');
        }
        put('>');
    }

    bool endTag()
    {
        const qsizetype at = p_ - base_;
        p_ += 2;
        QByteArrayView element;
        if (!name(element))
            return false;
        skipSpace();
        // The end tag has to match the innermost open element.
        if (!literal(">") || stack_.empty() || stack_.back().name != element)
            return false;
        // Taken before close() drops the element's own bindings: this is the scope that content
        // inserted just before the end tag would have.
        if (at == rq_.closingAt) {
            res_.closingFound = true;
            res_.closingScope = declarations(inScope());
        }
        return close();
    }

    // Common end of end tags and empty tags. The cursor is already past the tag, so the offsets
    // recorded here point just after the element.
    bool close()
    {
        const Open open = stack_.back();
        stack_.pop_back();
        // Written before emitting_ is cleared below, so the target's own end tag is part of the
        // output.
        if (emitting_) {
            put("</");
            put(open.name);
            put('>');
        }
        if (open.target) {
            emitting_ = false;
            res_.targetEnd = p_ - base_;
        }
        if (open.signature >= 0) {
            res_.signatures[static_cast<size_t>(open.signature)].end = p_ - base_;
            insideSignature_ = false;
        }
        bindings_.resize(static_cast<size_t>(open.bindings));
        return true;
    }

    const char* base_;
    const char* p_;
    const char* end_;
    const ScanRequest& rq_;
    ScanResult& res_;
    std::vector<Binding> bindings_;
    std::vector<Open> stack_;
    // This list and the two below hold data of the current tag only; sorted_ points into attrs_,
    // so attrs_ must not change while it is in use.
    std::vector<Attribute> attrs_;
    std::vector<const Attribute*> sorted_;
    std::vector<Binding> rendered_;
    char out_[32 * 1024];
    qsizetype used_ = 0;
    bool emitting_ = false;
    bool insideSignature_ = false;
};

}  // namespace

// When ok is false, the other fields hold whatever was gathered before the scan stopped.
ScanResult scanXml(const QByteArray& xml, const ScanRequest& request)
{
    ScanResult result;
    Scanner scanner(xml, request, result);
    result.ok = scanner.run();
    return result;
}

}  // namespace quelvar::crypto
