# The target graph, the one table of it: every folder of src/ (and the demo
# server of tools/, which the app starts), lowest first, with the library it
# builds and every folder whose headers its code includes. A folder may name
# only folders listed before it, so the graph stays acyclic.
#
# The build links each folder's library to exactly the libraries of the
# folders named here (cmake/Layering.cmake); the layering test
# (cmake/CheckLayering.cmake, CTest "layering") reads every #include of src/
# and fails on an include of a folder that its row does not name, on a row
# that names a folder it never includes, and on a folder with no row. So a new
# folder or a new edge is one line here, and docs/ARCHITECTURE.md draws it.
#
#   talvenor_layer(FOLDER LIBRARY [USES FOLDER...])

talvenor_layer(demo-server talvenor_demo_server)
talvenor_layer(platform/foundation platform_foundation)
talvenor_layer(platform/graphics platform_graphics
  USES platform/foundation)
talvenor_layer(platform/net platform_net
  USES platform/foundation)
# The script engine (duktape) behind JSContext, for the web view's bundled pages.
talvenor_layer(platform/script platform_script
  USES platform/foundation)
# The web view fetches through the platform HTTP client and runs the scripts
# of bundled pages.
talvenor_layer(platform/ui platform_ui
  USES platform/foundation platform/graphics platform/net platform/script)
# The audio devices and the AMR-NB codec.
talvenor_layer(platform/media platform_media
  USES platform/foundation)
# The payment stand-ins draw their own small windows; the instant-messaging
# stand-in fetches attachments through the HTTP client.
talvenor_layer(platform/services platform_services
  USES platform/foundation platform/graphics platform/net platform/ui)
talvenor_layer(platform/driver platform_driver
  USES platform/foundation platform/graphics platform/ui)
# The app's base layer, under the request layer and the kit: the application
# delegate (which talks to the push, payment, instant-messaging and map
# clients), the base screens, the tab bar and the screen table.
talvenor_layer(base app_base
  USES platform/foundation platform/graphics platform/ui platform/services)
# The small interfaces through which the frame, the home page and the
# subsystems set up a screen they make by class name (a post list, a web
# page, the order payment page), and the coupon view several screens show.
talvenor_layer(base/screens app_screens
  USES platform/graphics platform/ui
       base)
# TLBaseDAO finds its loading host through the application delegate.
talvenor_layer(net app_net
  USES platform/foundation platform/graphics platform/net platform/ui platform/services
       base)
talvenor_layer(ui app_ui
  USES platform/foundation platform/graphics platform/net platform/ui
       base net)
# The advice request and its record, which the goods shop, the bath hub and
# the repair list show.
talvenor_layer(advice app_advice
  USES platform/foundation net)
# The login screen opens the password recovery (above the payments) by
# name, through its interface in base/screens.
talvenor_layer(account app_account
  USES platform/foundation platform/graphics platform/ui platform/services
       base base/screens net ui)
# The payment manager hands orders to the payment client and the bank-card
# plugin; the change screen opens the password-recovery screen in its
# payment mode by name; the order payment page takes its order through the screen
# interface of base/screens; the help page's bridge works in its page's script
# context; the manager can download a bank-card trade number.
talvenor_layer(payments app_payments
  USES platform/foundation platform/graphics platform/net platform/script platform/ui
       platform/services
       base base/screens net ui account)
# The account's security screens: the password recovery (whose payment mode
# resets the payment password through the payments' request, so it sits
# above them), the login-password and mobile-number changes and the account
# security list.
talvenor_layer(security app_account_security
  USES platform/foundation platform/graphics platform/ui
       base base/screens net ui account payments)
# The course schedule: its screens, requests and stored state.
talvenor_layer(schedule app_schedule
  USES platform/foundation platform/graphics platform/ui
       base net ui account)
# The chat core: texts, faces, message rows, sending, robots and the read
# manager, over the instant-messaging stand-in, the chat kit's small views
# and the connect flow to customer service (which pushes the chat by class
# name through base/screens); the chat's input, cells, voice and screen
# stand on it.
talvenor_layer(chat app_chat
  USES platform/foundation platform/graphics platform/ui platform/services
       base base/screens account ui)
# The voice files and their conversions, and the press-to-talk box.
talvenor_layer(chat/voice app_chat_voice
  USES platform/foundation platform/graphics platform/media platform/ui chat)
# The chat's input bar: the tool bar, its input box, the face keyboard and
# the more panel; it drives the press-to-talk box of chat/voice.
talvenor_layer(chat/input app_chat_input
  USES platform/foundation platform/graphics platform/ui ui chat chat/voice)
# The chat's rows: time and message cells with their bubbles (remote
# pictures through the kit), the event routing, and the location view on
# the map kit, which hides the tab bar as every pushed screen does.
talvenor_layer(chat/cells app_chat_cells
  USES platform/foundation platform/graphics platform/ui platform/services
       base ui chat)
# The chat screen: the conversation's rows over the input bar, the rows'
# events and the long-press menu; the hub and the repair detail open it by
# class name through base/screens.
talvenor_layer(chat/screen app_chat_screen
  USES platform/foundation platform/graphics platform/ui platform/services
       base base/screens ui chat chat/voice chat/input chat/cells)
# The customer-service hub, the "客服" tab: its agents open the chat through
# the chat core's connect flow, which pushes the chat screen by class name.
talvenor_layer(chat/service app_chat_service
  USES platform/foundation platform/graphics platform/ui
       base ui chat)
# The forum and the job board: the lists ask the accounts whose posts are
# one's own, and answer the frame's post-list interface of base/screens.
talvenor_layer(forum app_forum
  USES platform/foundation platform/graphics platform/ui
       base base/screens net ui account)
# Canteen and shop ordering: the records, the cart store with its pricing
# (the current user's member flag, the coupon subtraction of the base
# screens) and the requests (an order's loading box); orders to pay and the
# cart's coupon are the payments' records.
talvenor_layer(ordering app_ordering
  USES platform/foundation base net ui account payments)
# The two order forms, their header and the order line cell: an order goes
# on to the payments' page, opened by name through base/screens.
talvenor_layer(ordering/forms app_ordering_forms
  USES platform/foundation platform/graphics platform/ui
       base base/screens net ui account payments ordering)
# The cart screen, its line cell and coupon row: it changes the one cart,
# pushes the order forms at checkout and opens the coupon picker by name
# through base/screens, keeping the chosen coupon as the payments' record.
talvenor_layer(ordering/cart app_ordering_cart
  USES platform/foundation platform/graphics platform/ui
       base base/screens ui ordering payments ordering/forms)
# The user's goods orders: the list with its filters and row actions, and
# the read-only detail on the order forms' header and line cell; the payment
# page and the refund-reason form are opened by name, through base/screens
# and ordering's interface.
talvenor_layer(ordering/orders app_ordering_orders
  USES platform/foundation platform/graphics platform/ui
       base base/screens net ui account ordering payments ordering/forms)
# The goods shop and the cart bar of the shop lists: the shop rolls the
# advice texts; it opens the cart by name through its interface in
# base/screens.
talvenor_layer(ordering/shop app_ordering_shop
  USES platform/foundation platform/graphics platform/ui
       base base/screens net ui advice ordering)
# The canteen: its dish list, top bar and dish rows. It shows the goods
# shop's cart bar, empty search box and list views, and opens the cart by
# name through its interface in base/screens.
talvenor_layer(ordering/canteen app_ordering_canteen
  USES platform/graphics platform/ui
       base base/screens net ui ordering ordering/shop)
# Campus information: idle classrooms, bus notices and parcel tracking; the
# bus notices open the frame's web page screen by class name.
talvenor_layer(campus app_campus
  USES platform/foundation platform/graphics platform/ui
       base base/screens net ui account)
# The campus map: places, place types and districts (school data of the
# accounts) on the map kit's map view, with its pop-ups and the place map.
talvenor_layer(map app_map
  USES platform/foundation platform/graphics platform/ui platform/services
       base net ui account)
# The launch sequence draws its splash and guide pages and loads the launch
# picture through the kit's image component.
talvenor_layer(app/frame app_frame
  USES platform/foundation platform/graphics platform/ui
       base net ui base/screens)
talvenor_layer(app/home app_home
  USES platform/foundation platform/graphics platform/ui
       base net ui account base/screens)
# Dormitory repairs: above the forum, whose post record carries the
# viewer's pictures and whose call base the repair calls share; the list
# shows the advice as its advertisement; the detail's link goes through the
# chat core's connect flow.
talvenor_layer(repairs app_repairs
  USES platform/foundation platform/graphics platform/ui
       base net ui advice account forum chat)
# The bath card: its hub shows the advice ("getAdviceList"), its
# recharge is paid with the payment pages, sheet and requests; a card-loss
# report is a repair record, shown with the repair detail's header, the
# repairs' rating and picture viewer and their timeline rule.
talvenor_layer(bathcard app_bathcard
  USES platform/foundation platform/graphics platform/ui
       base net ui advice account payments repairs)
# The personal page ("我的"), the profile and the feedback form: the page
# shows the wallet's balance and cell, opens the account security, checks the
# version and hears the comment counts of the home page's badge manager; the
# feedback form is also the goods orders' refund-reason form. The more and
# about pages, which nothing opens, live here for the same reasons: the
# login check, the version check, the form and the security list's rows.
# Its logout sheet clears the push client's alias itself.
talvenor_layer(personal app_personal
  USES platform/foundation platform/graphics platform/ui platform/services
       base base/screens net ui account security payments ordering app/home)
# The program: its window, script runner and start-up are libraries of this
# folder that the program links besides these.
# The demo session's payments settle on the demo server through the stand-ins.
talvenor_layer(shell talvenor
  USES platform/foundation platform/graphics platform/net platform/media platform/ui
       platform/services platform/driver demo-server net base ui account security payments
       schedule forum campus map repairs app/frame
       app/home bathcard ordering/shop ordering/canteen ordering/cart ordering/orders personal chat/screen
       chat/service)
