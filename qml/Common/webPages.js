.pragma library

// The pages of the program's web site that the user interface opens in the system browser. Every
// such opening goes through openUrl(), which tests replace with setOpener() to see what would open.

var defaultSite = "https://kelvara.example"
var opener = null

// The site address: the installation's setting when it has one, else the program's own domain.
function siteUrl(configured) {
    var site = configured === undefined || configured === null ? "" : String(configured)
    if (site.length === 0)
        site = defaultSite
    while (site.length > 0 && site.charAt(site.length - 1) === "/")
        site = site.substring(0, site.length - 1)
    return site
}

function languagePath(translatorName) {
    return translatorName === "ru_RU" ? "/ru" : "/en"
}

function downloadPage(configuredSite, translatorName) {
    return siteUrl(configuredSite) + languagePath(translatorName) + "/download/"
}

function donatePage(configuredSite, translatorName) {
    return siteUrl(configuredSite) + languagePath(translatorName) + "/donate"
}

function setOpener(func) {
    opener = func
}

function openUrl(url) {
    if (typeof opener === "function") {
        opener(String(url))
        return true
    }
    return Qt.openUrlExternally(url)
}
