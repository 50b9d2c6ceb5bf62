/*
 * Builds messages and their bodies, guards their changeable state, and turns both into JSON
 * records and back. A body keeps its storable values in one plain struct, which is copied out or
 * changed under the body's own lock; pictures waiting to be sent sit beside it and never reach a
 * record. A message has a separate lock and takes each body's lock in turn while it is written
 * out. Reading is lenient: a missing or mistyped field leaves the default in place, so a damaged
 * record still yields a message.
 */
#include "platform/services/IMMessage.h"

#include <nlohmann/json.hpp>

namespace im {

NSError makeError(long code, std::string description) {
  return NSError{kErrorDomain, code, std::move(description)};
}

namespace {

// Copies one field only if its JSON type suits the member, and otherwise leaves `out` as it was,
// so no bad field throws. The member's type picks the test.
template <class T>
void readInto(const nlohmann::json& value, const char* key, T& out) {
  if (!value.is_object()) return;
  auto it = value.find(key);
  if (it == value.end()) return;
  if constexpr (std::is_same_v<T, std::string>) {
    if (it->is_string()) out = it->template get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) out = it->template get<bool>();
  } else if constexpr (std::is_floating_point_v<T>) {
    // Whole numbers pass too, so a width stored as 100 reads as 100.0.
    if (it->is_number()) out = it->template get<double>();
  } else {
    // Integers only: a timestamp of 1.5 or "12" is skipped and stays 0. The range is not checked.
    if (it->is_number_integer()) out = it->template get<T>();
  }
}

}  // namespace

// Both sizes are flattened into four plain keys. The keys must match those in fromJSON(): one
// renamed on a single side reads back as its default, without an error.
nlohmann::json IMBodyData::toJSON() const {
  return {{"kind", kind},
          {"text", text},
          {"displayName", displayName},
          {"localPath", localPath},
          {"remotePath", remotePath},
          {"thumbnailLocalPath", thumbnailLocalPath},
          {"thumbnailRemotePath", thumbnailRemotePath},
          {"width", size.width},
          {"height", size.height},
          {"thumbnailWidth", thumbnailSize.width},
          {"thumbnailHeight", thumbnailSize.height},
          {"duration", duration},
          {"compressionQuality", compressionQuality},
          {"latitude", latitude},
          {"longitude", longitude},
          {"address", address},
          {"downloadState", downloadState},
          {"thumbnailDownloadState", thumbnailDownloadState}};
}

IMBodyData IMBodyData::fromJSON(const nlohmann::json& value) {
  IMBodyData d;
  // Any integer is accepted, even one outside Kind: a stored 9 stays 9.
  readInto(value, "kind", d.kind);
  readInto(value, "text", d.text);
  readInto(value, "displayName", d.displayName);
  readInto(value, "localPath", d.localPath);
  readInto(value, "remotePath", d.remotePath);
  readInto(value, "thumbnailLocalPath", d.thumbnailLocalPath);
  readInto(value, "thumbnailRemotePath", d.thumbnailRemotePath);
  readInto(value, "width", d.size.width);
  readInto(value, "height", d.size.height);
  readInto(value, "thumbnailWidth", d.thumbnailSize.width);
  readInto(value, "thumbnailHeight", d.thumbnailSize.height);
  readInto(value, "duration", d.duration);
  readInto(value, "compressionQuality", d.compressionQuality);
  readInto(value, "latitude", d.latitude);
  readInto(value, "longitude", d.longitude);
  readInto(value, "address", d.address);
  readInto(value, "downloadState", d.downloadState);
  readInto(value, "thumbnailDownloadState", d.thumbnailDownloadState);
  // A download runs on the live message, never on one made from its record:
  // a record that says "downloading" was kept while one ran (a read mark
  // saves the whole message) and that download is not coming, so it reads
  // as failed and is asked for again.
  for (int* state : {&d.downloadState, &d.thumbnailDownloadState}) {
    // A stored 0 becomes 2, while 1, 2 and 3 are kept as they are.
    if (*state == kDownloadDownloading) *state = kDownloadFailed;
  }
  return d;
}

std::shared_ptr<IMMessageBody> IMMessageBody::withData(IMBodyData data) {
  return std::make_shared<IMMessageBody>(std::move(data));
}

std::shared_ptr<IMMessageBody> IMMessageBody::text(std::string text) {
  IMBodyData d;
  d.kind = IMBodyData::Text;
  d.text = std::move(text);
  return withData(std::move(d));
}

std::shared_ptr<IMMessageBody> IMMessageBody::image(std::shared_ptr<const UIImage> picture,
                                                    std::string displayName, double quality,
                                                    std::shared_ptr<const UIImage> thumbnail) {
  IMBodyData d;
  d.kind = IMBodyData::Image;
  d.displayName = std::move(displayName);
  d.compressionQuality = quality;
  auto body = withData(std::move(d));
  // Set without the lock, as no one else holds the new body yet. The pictures stay outside the
  // data, so data() and toJSON() do not carry them.
  body->picture_ = std::move(picture);
  body->thumbnail_ = std::move(thumbnail);
  return body;
}

std::shared_ptr<IMMessageBody> IMMessageBody::voice(const IMChatVoice& voice) {
  IMBodyData d;
  d.kind = IMBodyData::Voice;
  d.localPath = voice.localPath;
  d.displayName = voice.displayName;
  d.duration = voice.duration;
  // The recording is already a local file, so there is nothing to download; the default would say
  // that the download had not started.
  d.downloadState = kDownloadSucceeded;
  return withData(std::move(d));
}

std::shared_ptr<IMMessageBody> IMMessageBody::video(const IMChatVideo& video) {
  IMBodyData d;
  d.kind = IMBodyData::Video;
  d.localPath = video.localPath;
  d.displayName = video.displayName;
  d.duration = video.duration;
  d.downloadState = kDownloadSucceeded;
  return withData(std::move(d));
}

std::shared_ptr<IMMessageBody> IMMessageBody::location(double latitude, double longitude,
                                                       std::string address) {
  IMBodyData d;
  d.kind = IMBodyData::Location;
  d.latitude = latitude;
  d.longitude = longitude;
  d.address = std::move(address);
  return withData(std::move(d));
}

int IMMessageBody::kind() const {
  std::lock_guard lock(mutex_);
  return data_.kind;
}

// Returns a copy, so a caller sees one consistent state and later updates do not reach it. Changes
// have to go through update().
IMBodyData IMMessageBody::data() const {
  std::lock_guard lock(mutex_);
  return data_;
}

void IMMessageBody::update(const std::function<void(IMBodyData&)>& change) {
  std::lock_guard lock(mutex_);
  // Runs with the lock held, so several fields can change as one step. The change must work only
  // on the reference it gets: calling data(), kind() or update() on the same body from inside
  // would lock the mutex a second time, and it is not recursive.
  change(data_);
}

std::shared_ptr<const UIImage> IMMessageBody::pictureToSend() const {
  std::lock_guard lock(mutex_);
  return picture_;
}

std::shared_ptr<const UIImage> IMMessageBody::thumbnailToSend() const {
  std::lock_guard lock(mutex_);
  return thumbnail_;
}

void IMMessageBody::dropPicturesToSend() {
  std::lock_guard lock(mutex_);
  // Lets go of the body's own references only; a picture already fetched through pictureToSend()
  // lives on with its holder.
  picture_.reset();
  thumbnail_.reset();
}

std::shared_ptr<IMMessage> IMMessage::make(std::string receiver,
                                           std::vector<std::shared_ptr<IMMessageBody>> bodies) {
  auto message = std::make_shared<IMMessage>();
  // Copied first, because the next line moves the receiver away. In an outgoing message the
  // receiver is also the other party of the conversation; id and sender stay empty and the time 0
  // until setRouting().
  message->to_ = receiver;
  message->chatter_ = std::move(receiver);
  message->bodies_ = std::move(bodies);
  return message;
}

// Each getter returns by value, with the copy made under the lock. Two getters in a row are two
// separate locks, so a change may fall between them.
#define IM_GETTER(type, name, field) \
  type IMMessage::name() const {     \
    std::lock_guard lock(mutex_);    \
    return field;                    \
  }
#define IM_SETTER(type, name, field) \
  void IMMessage::name(type value) { \
    std::lock_guard lock(mutex_);    \
    field = value;                   \
  }

IM_GETTER(std::string, messageId, id_)
IM_GETTER(std::string, conversationChatter, chatter_)
IM_GETTER(std::string, from, from_)
IM_GETTER(std::string, to, to_)
IM_GETTER(std::string, groupSenderName, groupSender_)
IM_GETTER(int, chatType, chatType_)
IM_SETTER(int, setChatType, chatType_)
IM_GETTER(std::int64_t, timestamp, timestamp_)
IM_GETTER(int, deliveryState, delivery_)
IM_SETTER(int, setDeliveryState, delivery_)
IM_GETTER(bool, isReadAcked, readAcked_)
IM_SETTER(bool, setIsReadAcked, readAcked_)
IM_GETTER(bool, isRead, read_)
IM_SETTER(bool, setIsRead, read_)
IM_GETTER(bool, isEncrypted, encrypted_)
IM_SETTER(bool, setIsEncrypted, encrypted_)
IM_GETTER(std::shared_ptr<const nlohmann::json>, ext, ext_)

#undef IM_GETTER
#undef IM_SETTER

void IMMessage::setExt(std::shared_ptr<const nlohmann::json> ext) {
  std::lock_guard lock(mutex_);
  // Swaps the whole extension and never edits it in place, so a pointer that ext() gave out
  // earlier keeps showing the old value.
  ext_ = std::move(ext);
}

void IMMessage::setExt(const nlohmann::json& ext) {
  // The JSON is copied before the other overload takes the lock, so the lock is held only for the
  // pointer swap.
  setExt(std::make_shared<const nlohmann::json>(ext));
}

void IMMessage::setRouting(std::string id, std::string from, std::string to, std::string chatter,
                           std::int64_t timestamp) {
  // One lock covers all five fields, so toJSON() never writes a new id with an old sender or time.
  std::lock_guard lock(mutex_);
  id_ = std::move(id);
  from_ = std::move(from);
  to_ = std::move(to);
  chatter_ = std::move(chatter);
  timestamp_ = timestamp;
}

nlohmann::json IMMessage::toJSON() const {
  std::lock_guard lock(mutex_);
  nlohmann::json bodies = nlohmann::json::array();
  // Takes each body's lock while holding the message's. Code that runs under a body's lock, such
  // as a change passed to update(), must therefore not call into the message, or the two threads
  // could wait for each other.
  for (const auto& body : bodies_) bodies.push_back(body->data().toJSON());
  return {{"id", id_},
          {"from", from_},
          {"to", to_},
          {"chatter", chatter_},
          {"groupSender", groupSender_},
          {"chatType", chatType_},
          {"timestamp", timestamp_},
          {"delivery", delivery_},
          {"readAcked", readAcked_},
          {"read", read_},
          {"encrypted", encrypted_},
          {"bodies", std::move(bodies)},
          {"ext", ext_ ? *ext_ : nlohmann::json()}};
}

std::shared_ptr<IMMessage> IMMessage::fromJSON(const nlohmann::json& value) {
  auto m = std::make_shared<IMMessage>();
  // Anything but an object gives a default message with an empty id, never null.
  if (!value.is_object()) return m;
  readInto(value, "id", m->id_);
  readInto(value, "from", m->from_);
  readInto(value, "to", m->to_);
  readInto(value, "chatter", m->chatter_);
  readInto(value, "groupSender", m->groupSender_);
  readInto(value, "chatType", m->chatType_);
  readInto(value, "timestamp", m->timestamp_);
  readInto(value, "delivery", m->delivery_);
  readInto(value, "readAcked", m->readAcked_);
  readInto(value, "read", m->read_);
  readInto(value, "encrypted", m->encrypted_);
  if (auto it = value.find("bodies"); it != value.end() && it->is_array()) {
    // Order is kept and no entry is skipped: one that is not an object becomes an empty text body.
    for (const auto& body : *it)
      m->bodies_.push_back(IMMessageBody::withData(IMBodyData::fromJSON(body)));
  }
  // toJSON() writes null for a missing extension; that is not an object, so it comes back as none.
  // An extension that is an array or a plain value is dropped the same way.
  if (auto it = value.find("ext"); it != value.end() && it->is_object()) {
    m->ext_ = std::make_shared<const nlohmann::json>(*it);
  }
  return m;
}

}  // namespace im
