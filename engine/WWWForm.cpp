/*
 * Collects form fields in call order and encodes them on demand, as one URL-encoded line or, once
 * a file field is present, as multipart parts. The body and its content type are built by separate
 * calls that each derive the same boundary from the fields, so no field may be added between the
 * two.
 */
#include "engine/WWWForm.h"

#include <algorithm>

#include "engine/Url.h"

namespace engine {

void WWWForm::AddField(const std::string& fieldName, const std::string& value) {
    fields_.push_back(Field{fieldName, value, false, {}, {}});
}

void WWWForm::AddBinaryData(const std::string& fieldName, const std::vector<std::uint8_t>& contents,
                            const std::string& fileName, const std::string& mimeType) {
    // The string only carries the raw bytes; zero bytes survive because its length is kept.
    fields_.push_back(Field{fieldName, std::string(contents.begin(), contents.end()), true, fileName, mimeType});
}

bool WWWForm::HasFile() const {
    return std::any_of(fields_.begin(), fields_.end(), [](const Field& f) { return f.isFile; });
}

std::string WWWForm::Boundary() const {
    // Lengthened until no field holds it, so no part can end early.
    std::string boundary = "gameformboundary7MA4YWxkTrZu0gW";
    // Ends because each pass lengthens the boundary, and one longer than every value cannot occur
    // in any.
    while (std::any_of(fields_.begin(), fields_.end(),
                       [&](const Field& f) { return f.value.find(boundary) != std::string::npos; }))
        boundary += 'x';
    return boundary;
}

std::string WWWForm::contentType() const {
    return HasFile() ? "multipart/form-data; boundary=" + Boundary() : "application/x-www-form-urlencoded";
}

std::string WWWForm::data() const {
    std::string out;
    if (!HasFile()) {
        for (const Field& f : fields_) {
            if (!out.empty()) out += '&';
            // A field "a b" holding "1&2" becomes "a%20b=1%262".
            out += EscapeUrl(f.name) + "=" + EscapeUrl(f.value);
        }
        return out;
    }
    // Names and file names are quoted; a quote or line break in them is escaped
    // so it cannot end the header early.
    const auto quoted = [](const std::string& s) {
        std::string q;
        for (const char c : s)
            q += (c == '"' || c == '\r' || c == '\n') ? EscapeUrl(std::string(1, c)) : std::string(1, c);
        return q;
    };
    const std::string boundary = Boundary();
    for (const Field& f : fields_) {
        out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quoted(f.name) + "\"";
        if (f.isFile) {
            out += "; filename=\"" + quoted(f.fileName) + "\"\r\nContent-Type: " + quoted(f.mimeType);
        } else {
            out += "\r\nContent-Type: text/plain; charset=utf-8";
        }
        // The blank line ends the headers; the value follows unescaped, which is why the boundary
        // must not occur in it.
        out += "\r\n\r\n" + f.value + "\r\n";
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

}  // namespace engine
