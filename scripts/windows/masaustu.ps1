# The desktop program end to end on a real Windows with the WebView2 runtime. telvaru.exe starts
# hidden with a data folder of its own; a second start shows its window and ends with 0; through
# WebView2's remote-debugging port (opened for this test alone by
# WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS), cdp.mjs confirms that the page is ours, that the bridge
# answered and that an outside address is refused, and takes a screenshot. Closing the window
# (WM_CLOSE) hides it, and the web view's processes of telvaru.exe end while it is hidden. Shown
# again, the page asks the program to quit: it ends with 0 and logs its clean-up exactly once.
#   pwsh scripts/windows/masaustu.ps1 -Klasor ARTIFACT_FOLDER -Cikti OUT_FOLDER [-Port 9222]
param(
  [Parameter(Mandatory)] [string] $Klasor,
  [Parameter(Mandatory)] [string] $Cikti,
  [int] $Port = 9222
)
$ErrorActionPreference = 'Stop'
$Klasor = (Resolve-Path $Klasor).Path
New-Item -ItemType Directory -Force -Path $Cikti | Out-Null
$Cikti = (Resolve-Path $Cikti).Path
$cdp = Join-Path $PSScriptRoot 'cdp.mjs'

Add-Type -Namespace Telvaru -Name Pencere -MemberDefinition @'
[DllImport("user32.dll", SetLastError = true)]
public static extern bool PostMessageW(System.IntPtr hWnd, uint msg, System.IntPtr w, System.IntPtr l);
'@
$WM_CLOSE = 0x0010

# A short path without spaces or 8.3 parts, so that the page's file address is spelled plainly.
$taban = if ($env:RUNNER_TEMP) { $env:RUNNER_TEMP } else { [System.IO.Path]::GetTempPath() }
$is = Join-Path $taban "telvaru-masaustu-$PID"
$program = Join-Path $is 'program'
$veri = Join-Path $is 'veri'
New-Item -ItemType Directory -Force -Path $program, $veri | Out-Null
Copy-Item -LiteralPath (Join-Path $Klasor 'telvaru.exe') -Destination $program
Copy-Item -LiteralPath (Join-Path $Klasor 'arayuz') -Destination $program -Recurse
$exe = Join-Path $program 'telvaru.exe'
$kayit = Join-Path $veri 'kayit.txt'
$arayuz = 'file:///' + ((Join-Path $program 'arayuz') -replace '\\', '/') + '/'

# Only this test's processes see these.
$env:TELVARU_VERI = $veri
$env:WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS = "--remote-debugging-port=$Port"

$ilk = $null
# The log as one string: empty while it does not exist yet or is being written.
function Kayit {
  try { [string](Get-Content -LiteralPath $kayit -Raw -Encoding utf8 -ErrorAction Stop) } catch { '' }
}
function Hata([string] $metin) {
  Write-Host "HATA: $metin"
  Write-Host '--- kayit.txt'
  Write-Host (Kayit)
  throw $metin
}
function Bekle([string] $ne, [int] $saniye, [scriptblock] $kosul) {
  $son = (Get-Date).AddSeconds($saniye)
  while ((Get-Date) -lt $son) {
    if (& $kosul) { return }
    Start-Sleep -Milliseconds 250
  }
  if (-not (& $kosul)) { Hata "$saniye s beklendi: $ne" }
}
function Bekle-Satir([string] $satir, [int] $saniye) {
  Bekle "kayit.txt'de `"$satir`"" $saniye { (Kayit).Contains($satir) }
}
# The web view's processes that descend from telvaru.exe (its browser and the browser's children).
function Gorunum-Surecleri([int] $kok) {
  $hepsi = @(Get-CimInstance Win32_Process)
  $ebeveyn = @{}
  foreach ($p in $hepsi) { $ebeveyn[[int]$p.ProcessId] = [int]$p.ParentProcessId }
  @($hepsi | Where-Object { $_.Name -eq 'msedgewebview2.exe' } | Where-Object {
      $id = [int]$_.ProcessId
      for ($i = 0; $i -lt 16 -and $ebeveyn.ContainsKey($id); $i++) {
        $id = $ebeveyn[$id]
        if ($id -eq $kok) { return $true }
      }
      $false
    } | ForEach-Object { [int]$_.ProcessId })
}
function Ikinci-Baslatma {
  $s = Start-Process -FilePath $exe -PassThru
  $null = $s.Handle
  if (-not $s.WaitForExit(60000)) { $s.Kill(); Hata 'ikinci kopya 60 s içinde bitmedi' }
  if ($s.ExitCode -ne 0) { Hata "ikinci kopya $($s.ExitCode) ile bitti" }
  if ($ilk.HasExited) { Hata 'ilk kopya ikinci başlatmada kapandı' }
}
function Dugum([string[]] $argumanlar) {
  & node $cdp @argumanlar
  if ($LASTEXITCODE -ne 0) { Hata "cdp.mjs $($argumanlar[0]) başarısız" }
}

try {
  $ilk = Start-Process -FilePath $exe -ArgumentList '--gizli' -PassThru
  $null = $ilk.Handle  # keeps the exit status
  Bekle-Satir 'Telvaru başladı.' 90
  if ((Kayit) -match 'WebView2 çalışma ortamı bulunamadı') { Hata 'WebView2 çalışma ortamı bulunamadı' }
  $gizli = Gorunum-Surecleri $ilk.Id
  if ($gizli.Count -ne 0) { Hata "gizli başlangıçta web görünümü süreçleri var: $($gizli -join ', ')" }

  Ikinci-Baslatma
  Dugum @('sayfa', '--port', "$Port", '--arayuz', $arayuz, '--kayit', $kayit, '--ekran',
          (Join-Path $Cikti 'pencere.png'))
  $surecler = Gorunum-Surecleri $ilk.Id
  if ($surecler.Count -eq 0) { Hata 'pencere açıkken telvaru.exe altında msedgewebview2.exe yok' }
  Write-Host "Web görünümü süreçleri: $($surecler -join ', ')"

  $ilk.Refresh()
  $pencere = $ilk.MainWindowHandle
  if ($pencere -eq [IntPtr]::Zero) { Hata 'telvaru.exe görünür bir pencere göstermiyor' }
  if (-not [Telvaru.Pencere]::PostMessageW($pencere, $WM_CLOSE, [IntPtr]::Zero, [IntPtr]::Zero)) {
    Hata 'WM_CLOSE gönderilemedi'
  }
  Bekle 'pencere kapanınca web görünümü süreçlerinin bitmesi' 60 {
    @(Get-Process -Id $surecler -ErrorAction SilentlyContinue).Count -eq 0
  }
  if ($ilk.HasExited) { Hata 'pencere kapatılınca program bitti (gizlenmeliydi)' }
  Write-Host 'Pencere gizlendi; web görünümü süreçleri bitti.'

  Ikinci-Baslatma
  Dugum @('cikis', '--port', "$Port", '--arayuz', $arayuz)
  if (-not $ilk.WaitForExit(60000)) { Hata 'çıkış isteğinden 60 s sonra program çalışıyor' }
  if ($ilk.ExitCode -ne 0) { Hata "program $($ilk.ExitCode) ile bitti" }
  $kapanis = ([regex]::Matches((Kayit), [regex]::Escape('Telvaru kapandı.'))).Count
  if ($kapanis -ne 1) { Hata "'Telvaru kapandı.' satırı $kapanis kez yazıldı (bir kez beklenirdi)" }
  Write-Host 'Windows masaüstü (WebView2): tamam'
} finally {
  if ($ilk -and -not $ilk.HasExited) { $ilk.Kill($true) }
  if (Test-Path -LiteralPath $kayit) { Copy-Item -LiteralPath $kayit -Destination (Join-Path $Cikti 'kayit.txt') }
}
