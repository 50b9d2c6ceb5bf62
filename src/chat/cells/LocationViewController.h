// LocationViewController: a place on the map. In show mode (made with a
// coordinate) it centres the map on a received location with one pin. In
// send mode it locates the user (the HUD "location.ongoning" stays until a
// position is both located and named by the reverse geocoder, or the map
// fails to locate the user; a failure for want of a position shows what to
// try), moves the one pin to every newly named position and, on "send",
// hands coordinate and address to its delegate and pops.
//
// It derives from the plain view controller, whose navigation item no bar
// of the chat shows, so it draws a bar of its own: the title, a back button
// and, in send mode, the send button ("location.send"), enabled from the
// first named position on. A received coordinate that is not a number
// shows no pin; a latitude beyond the projection's edge is held at it.
//
// Ownership: pushed by the chat screen (defaultLocation() is a shared one, a
// platform::SharedObject); the delegate is held weakly.
// Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/CLLocationManager.h"
#include "platform/services/MKMapView.h"
#include "platform/ui/UIViewController.h"

class CLGeocoder;
class MKPointAnnotation;
class UIButton;
class UILabel;

class LocationViewDelegate {
 public:
  virtual ~LocationViewDelegate() = default;
  virtual void sendLocationLatitude(double latitude, double longitude,
                                    const std::string& address) = 0;
};

class LocationViewController : public UIViewController,
                               public MKMapViewDelegate,
                               public CLLocationManagerDelegate {
 public:
  static constexpr CGFloat kBarHeight = 64;
  // The single-precision 0.01 of the phone's region.
  static constexpr double kSpan = static_cast<double>(0.01F);

  // Send mode.
  static std::shared_ptr<LocationViewController> make();
  // Show mode.
  static std::shared_ptr<LocationViewController> makeWithLocation(CLLocationCoordinate2D location);
  // One shared screen in send mode, made on first use; nothing in the app
  // opens it.
  static std::shared_ptr<LocationViewController> defaultLocation();

  LocationViewController();
  ~LocationViewController() override;

  void viewDidLoad() override;
  // As every pushed screen: no tab bar while the map shows.
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  bool isSendLocation() const { return isSendLocation_; }
  const std::string& addressString() const { return addressString_; }
  CLLocationCoordinate2D currentLocationCoordinate() const { return current_; }
  std::shared_ptr<LocationViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<LocationViewDelegate>& delegate) { delegate_ = delegate; }

  const std::shared_ptr<MKMapView>& mapView() const { return mapView_; }
  const std::shared_ptr<MKPointAnnotation>& annotation() const { return annotation_; }
  const std::shared_ptr<CLLocationManager>& locationManager() const { return locationManager_; }
  const std::shared_ptr<UIButton>& sendButton() const { return sendButton_; }

  void startLocation();
  void removeToLocation(CLLocationCoordinate2D coordinate);
  void createAnnotationWithCoords(CLLocationCoordinate2D coordinate);
  void sendLocation();
  void back();

  // MKMapViewDelegate
  void didUpdateUserLocation(MKMapView& map, const CLLocation& location) override;
  void didFailToLocateUserWithError(MKMapView& map, const NSError& error) override;
  // CLLocationManagerDelegate
  void didChangeAuthorizationStatus(CLLocationManager& manager,
                                    CLAuthorizationStatus status) override;

 private:
  void buildBar();
  void geocoded(CLLocationCoordinate2D coordinate, const std::string& name);

  bool isSendLocation_ = true;
  CLLocationCoordinate2D shown_{};
  CLLocationCoordinate2D current_{};
  std::string addressString_;
  std::weak_ptr<LocationViewDelegate> delegate_;
  std::shared_ptr<MKMapView> mapView_;
  std::shared_ptr<MKPointAnnotation> annotation_;
  std::shared_ptr<CLLocationManager> locationManager_;
  std::shared_ptr<CLGeocoder> geocoder_;
  std::shared_ptr<UIButton> sendButton_;
};
