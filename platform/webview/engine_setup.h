#pragma once
// The one web engine profile all views share: in memory only, no network for pages, the
// stand-in's page script installed.
class QWebEngineProfile;

namespace webview {

// Created on first use, owned by the application object.
QWebEngineProfile& sharedProfile();

// Makes the end of the process skip the libraries' teardown while the engine still runs.
void guardProcessEnd();

} // namespace webview
