#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A web form: text fields and file fields of raw bytes, encoded as a POST
/// body. Text fields alone go URL-encoded; a file field makes it multipart.
class WWWForm {
public:
    void AddField(const std::string& fieldName, const std::string& value);
    void AddBinaryData(const std::string& fieldName, const std::vector<std::uint8_t>& contents,
                       const std::string& fileName = "file.dat",
                       const std::string& mimeType = "application/octet-stream");

    /// The encoded body.
    std::string data() const;
    /// The Content-Type that goes with `data()`.
    std::string contentType() const;
    std::size_t FieldCount() const { return fields_.size(); }

private:
    struct Field {
        std::string name;
        std::string value;
        bool isFile = false;
        std::string fileName;
        std::string mimeType;
    };
    bool HasFile() const;
    std::string Boundary() const;
    std::vector<Field> fields_;
};

}  // namespace engine
